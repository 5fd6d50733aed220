// engine.ini, the stand-in engine's settings, as the engine presence check meets them: the
// setup library asks the real utility library which kinds answer and has the real engine core
// start an installed workstation engine; both read the file, and the core rewrites it.
//
// Input: the bytes of engine.ini in a private data folder.
// Checked: the presence check answers a kind the library knows (1, 5) or fails with one message
// that only informs; a server answer or a failure leaves the file as it was; asking again gives
// the same answer and changes nothing more; no temporary file is left beside it.
#include "core/engine_presence.h"

#include "fuzz_check.h"
#include "test_env.h"

#include <talwin/scripted_frontend.h>

#include <cstdlib>
#include <filesystem>

using fuzzsupport::Check;

namespace {

struct DataFolder {
    testenv::TempDir root;
    std::filesystem::path Path() const { return root / "data"; }
};

DataFolder& TheFolder() {
    static DataFolder* folder = [] {
        auto* f = new DataFolder;
        std::filesystem::create_directories(f->Path());
        setenv("KSTR_DATA_DIR", f->Path().c_str(), 1);
        return f;
    }();
    return *folder;
}

// The presence check's answer, with the message boxes it showed.
int Check_Presence(std::size_t* boxes) {
    talwin::ScriptedFrontEnd frontEnd;
    const int kind = CheckEnginePresence(nullptr);
    *boxes = frontEnd.MessageBoxes().size();
    for (const auto& box : frontEnd.MessageBoxes())
        Check(box.flags == (MB_OK | MB_ICONERROR), "the presence check asked something");
    return kind;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheFolder();
    for (const char* library : {"libtalsvcmg.so", "libtalupi.so", "libtaleng.so"}) fuzzsupport::PinLibrary(library);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string settings(reinterpret_cast<const char*>(data), size);
    const auto file = TheFolder().Path() / "engine.ini";
    fuzzsupport::WriteBytes(file, settings);

    std::size_t boxes = 0;
    const int kind = Check_Presence(&boxes);
    const std::string afterFirst = fuzzsupport::ReadBytes(file);
    Check(kind == ENGINE_KIND_SERVER || kind == ENGINE_KIND_WORKSTATION || kind == -1,
          "the presence check answered a kind the library does not know");
    Check(boxes == (kind == -1 ? 1u : 0u), "the presence check's messages do not fit its answer");
    if (kind != ENGINE_KIND_WORKSTATION) Check(afterFirst == settings, "engine.ini changed though no engine was started");

    const int again = Check_Presence(&boxes);
    Check(again == kind, "asking again gave another answer");
    Check(fuzzsupport::ReadBytes(file) == afterFirst, "asking again changed engine.ini");
    for (const auto& entry : std::filesystem::directory_iterator(TheFolder().Path())) {
        const std::string name = entry.path().filename().string();
        Check(name == "engine.ini" || name == "events.log" || name == "catalogue.db" || name == "databases",
              "a file was left in the data folder: " + name);
    }
    return 0;
}

// The status-text library's answers, and the message the setup library builds on them.
//
// Input: one byte choosing whose answer the library gets, the status (4 bytes), the selector
// (4 bytes), then, for a hostile answer, the bytes it writes into the caller's buffer.
//   - The real library (libtalmsg32.so) is asked for the status into a buffer of exactly its
//     251 bytes: its answer is a text that ends in a NUL inside the buffer, not empty, whose
//     length is what it returns.
//   - The setup library then meets that answer, or a hostile one (up to 251 bytes, with or
//     without a NUL), where it shows a status: the DSN's database lookup fails with the status
//     (a utility-library double) and the store step, with a window, shows string 1023 followed
//     by the status text. The one box shown holds exactly that text, cut where the answer has
//     no NUL, and nothing else.
#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/store_dsn.h"
#include "engine/status_text.h"
#include "resources/resource.h"

#include "fuzz_check.h"
#include "test_env.h"
#include "utility_double.h"

#include <talwin/resources.h>
#include <talwin/scripted_frontend.h>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using fuzzsupport::Check;

extern const talwin::ResourceTable gModuleResources;

namespace {

using StatusTextFn = DWORD(DWORD, LPSTR, DWORD);

StatusTextFn* RealStatusText() {
    static StatusTextFn* real = [] {
        const std::string path = testenv::BuildLibDir() + "/libtalmsg32.so";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
        void* entry = library != nullptr ? dlsym(library, "KstrGetStatusText") : nullptr;
        if (entry == nullptr) {
            std::fprintf(stderr, "cannot bind KstrGetStatusText of %s\n", path.c_str());
            std::exit(2);
        }
        return reinterpret_cast<StatusTextFn*>(entry);
    }();
    return real;
}

// What the setup library's status-text function answers in this run.
struct Answer {
    bool hostile = false;
    std::string bytes;
} gAnswer;

std::string LoadedString(UINT id) {
    char text[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, id, text, sizeof text);
    return text;
}

}  // namespace

// The setup library's import of the status-text function, linked into this target in the
// library's place: it answers as the real library does, or with the fuzzer's bytes.
extern "C" DWORD WINAPI KstrGetStatusText(DWORD dwStatus, LPSTR lpBuffer, DWORD dwSelector) {
    if (!gAnswer.hostile) return RealStatusText()(dwStatus, lpBuffer, dwSelector);
    std::memcpy(lpBuffer, gAnswer.bytes.data(), gAnswer.bytes.size());
    return static_cast<DWORD>(gAnswer.bytes.size());
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setlocale(LC_ALL, "C.UTF-8");
    ghInstance = talwin::ModuleFromAddress(reinterpret_cast<const void*>(&LoadedString));
    talwin::RegisterModuleResources(ghInstance, &gModuleResources);
    fuzzsupport::UseUtilityDouble();
    RealStatusText();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::Input input(data, size);
    gAnswer.hostile = (input.Byte() & 1) != 0;
    const std::uint32_t status = input.DWord();
    const std::uint32_t selector = input.DWord();
    gAnswer.bytes = std::string(input.Take(STATUS_TEXT_BUFFER_SIZE));

    // The real library, into a buffer of exactly its size, zeroed as every caller gives it.
    std::unique_ptr<char[]> buffer(new char[STATUS_TEXT_BUFFER_SIZE]());
    const DWORD length = RealStatusText()(status, buffer.get(), selector);
    const std::size_t text = strnlen(buffer.get(), STATUS_TEXT_BUFFER_SIZE);
    Check(text < STATUS_TEXT_BUFFER_SIZE, "the status text has no NUL inside its buffer");
    Check(text > 0, "the status text is empty");
    Check(length == text, "the length returned is not the text's");

    // The store step's message on a failed lookup; a status of 0 would be no failure.
    const WORD shown = static_cast<WORD>(status);
    if (shown == 0) return 0;
    fuzzsupport::ScriptReply(shown, {});
    std::string answer;
    if (gAnswer.hostile) {
        answer = gAnswer.bytes.substr(0, gAnswer.bytes.find('\0'));
    } else {
        std::unique_ptr<char[]> real(new char[STATUS_TEXT_BUFFER_SIZE]());
        RealStatusText()(shown, real.get(), 1);
        answer = real.get();
    }
    answer = answer.substr(0, STATUS_TEXT_BUFFER_SIZE - 1);

    HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DsnAttributes));
    gpAttributes = static_cast<DsnAttributes*>(GlobalLock(record));
    gpAttributes->slot[KEY_DSN].present = 1;
    std::strcpy(gpAttributes->slot[KEY_DSN].value, "Status");
    gpAttributes->slot[KEY_DBQ].present = 1;
    std::strcpy(gpAttributes->slot[KEY_DBQ].value, "NOSUCHDATABASE");
    gszDriver = "Kestrine ODBC Engine Interface";
    gfNewDSN = TRUE;
    gszOriginalDSN[0] = '\0';
    BOOL stored = TRUE;
    {
        talwin::ScriptedFrontEnd frontEnd;
        frontEnd.AnswerMessageBox(IDOK);
        stored = StoreDsn(frontEnd.ParentWindow());
        std::string shownBoxes;
        for (const auto& box : frontEnd.MessageBoxes()) shownBoxes += " \"" + box.text + "\"";
        Check(frontEnd.MessageBoxes().size() == 1, "a failed lookup did not show exactly one message:" + shownBoxes);
        const auto& box = frontEnd.MessageBoxes().front();
        Check(box.text == LoadedString(IDS_LOOKUP_DATABASE_FAILED) + answer,
              "the message is not string 1023 followed by the status text");
        Check(box.caption == LoadedString(IDS_CLIENT_SETUP_CAPTION) && box.flags == MB_ICONERROR,
              "the message has another caption or icon");
    }
    GlobalUnlock(record);
    GlobalFree(record);
    gpAttributes = nullptr;
    Check(!stored, "a failed lookup stored the data source");
    return 0;
}

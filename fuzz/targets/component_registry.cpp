// components.reg and binding rules, through the exports of the services component as the
// loader calls them: the component's file for a rule (scmModLocateFile), a rule's fields
// (scmVerQueryValue), its canonical form (scmVerQueryInfo) and the version of the component it
// names (scmGetFileVerSizeByCompID, scmGetFileVerByCompID).
//
// Input: a binding rule, a NUL, then the bytes of components.reg in a private component folder.
// Checked:
//   - every status is one the services give;
//   - a located file is the file of a registry line whose type is the rule's and whose platform
//     is w3, in the component folder unless the line names an absolute path;
//   - a field's value is text of the rule; the canonical form of a rule has the same fields and
//     is its own canonical form;
//   - the version text fits the size the services announced, and a buffer one byte smaller is
//     refused without a byte written past it;
//   - every text handed out is taken back exactly once.
#include "fuzz_check.h"
#include "test_env.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using fuzzsupport::Check;

namespace {

using StartFn = std::uint32_t(std::int32_t*, std::uint32_t);
using ModLocateFileFn = std::uint32_t(std::int32_t, std::uint32_t, const char*, char**);
using VerQueryValueFn = std::uint32_t(std::int32_t, const char*, const char*, char**);
using VerQueryInfoFn = std::uint32_t(std::int32_t, const char*, char**);
using FreeAsciizFn = std::uint32_t(std::int32_t, char*);
using VersionSizeFn = std::uint32_t(std::int32_t, const char*, std::uint32_t*);
using VersionFn = std::uint32_t(std::int32_t, const char*, std::uint32_t, char*);

const std::set<std::uint32_t> kStatuses{0, 8027, 8101, 8102, 8103, 8104, 8105, 8106, 8109};

struct Services {
    std::int32_t handle = -1;
    ModLocateFileFn* locate = nullptr;
    VerQueryValueFn* value = nullptr;
    VerQueryInfoFn* info = nullptr;
    FreeAsciizFn* free = nullptr;
    VersionSizeFn* versionSize = nullptr;
    VersionFn* version = nullptr;
    testenv::TempDir folder;
};

template <typename Fn>
Fn* Entry(void* library, const char* name) {
    void* entry = dlsym(library, name);
    if (entry == nullptr) {
        std::fprintf(stderr, "the services component lacks %s\n", name);
        std::exit(2);
    }
    return reinterpret_cast<Fn*>(entry);
}

Services& TheServices() {
    static Services* services = [] {
        auto* s = new Services;
        setenv("KSTR_COMPONENT_DIR", s->folder.str().c_str(), 1);
        setenv("KSTR_DATA_DIR", (s->folder / "data").c_str(), 1);
        const std::string path = testenv::BuildLibDir() + "/libtalsvcmg.so";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
        if (library == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
            std::exit(2);
        }
        s->locate = Entry<ModLocateFileFn>(library, "scmModLocateFile");
        s->value = Entry<VerQueryValueFn>(library, "scmVerQueryValue");
        s->info = Entry<VerQueryInfoFn>(library, "scmVerQueryInfo");
        s->free = Entry<FreeAsciizFn>(library, "scmFreeASCIIZ");
        s->versionSize = Entry<VersionSizeFn>(library, "scmGetFileVerSizeByCompID");
        s->version = Entry<VersionFn>(library, "scmGetFileVerByCompID");
        if (Entry<StartFn>(library, "scmStart")(&s->handle, 0) != 0) {
            std::fprintf(stderr, "scmStart failed\n");
            std::exit(2);
        }
        return s;
    }();
    return *services;
}

void CheckStatus(std::uint32_t status, const char* entry) {
    Check(kStatuses.count(status & 0xFFFF) == 1, std::string(entry) + " gave a status the services do not give");
}

// A text handed out, given back exactly once when the run ends.
struct Handed {
    char* text = nullptr;
    ~Handed() {
        if (text == nullptr) return;
        auto& services = TheServices();
        Check(services.free(services.handle, text) == 0, "a text handed out could not be given back");
        Check(services.free(services.handle, text) != 0, "a text given back could be given back again");
    }
};

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

std::string Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The registry's lines as fields "file;type;version;platform", comments dropped.
std::vector<std::vector<std::string>> RegistryLines(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = line.substr(0, line.find('#'));
        std::vector<std::string> fields;
        while (true) {
            auto semicolon = line.find(';');
            fields.push_back(Trimmed(line.substr(0, semicolon)));
            if (semicolon == std::string_view::npos) break;
            line.remove_prefix(semicolon + 1);
        }
        if (fields.size() == 4) lines.push_back(std::move(fields));
    }
    return lines;
}

std::optional<std::string> Field(const char* rule, const char* name, bool mustBeInRule) {
    auto& services = TheServices();
    Handed value;
    const std::uint32_t status = services.value(services.handle, rule, name, &value.text);
    CheckStatus(status, "scmVerQueryValue");
    Check((status == 0) == (value.text != nullptr), "scmVerQueryValue's answer and status disagree");
    if (status != 0) return std::nullopt;
    if (mustBeInRule) Check(std::strstr(rule, value.text) != nullptr, "a field's value is not text of the rule");
    return std::string(value.text);
}

void CheckLocated(const std::string& rule, const std::string& registry) {
    auto& services = TheServices();
    Handed path;
    const std::uint32_t status = services.locate(services.handle, 0, rule.c_str(), &path.text);
    CheckStatus(status, "scmModLocateFile");
    Check((status == 0) == (path.text != nullptr), "scmModLocateFile's answer and status disagree");
    if (status != 0) return;

    const auto type = Field(rule.c_str(), "type", true);
    Check(type.has_value(), "a component was located for a rule without a type");
    const std::filesystem::path located(path.text);
    bool registered = false;
    for (const auto& line : RegistryLines(registry)) {
        const std::filesystem::path file(line[0]);
        const auto expected = file.is_absolute() ? file : services.folder.path() / file;
        registered = registered || (expected == located && Lowered(line[1]) == Lowered(*type) && Lowered(line[3]) == "w3");
    }
    Check(registered, "the file located is no registry line of the rule's type on platform w3: " + located.string());
}

void CheckCanonical(const std::string& rule) {
    auto& services = TheServices();
    Handed canonical;
    const std::uint32_t status = services.info(services.handle, rule.c_str(), &canonical.text);
    CheckStatus(status, "scmVerQueryInfo");
    Check((status == 0) == (canonical.text != nullptr), "scmVerQueryInfo's answer and status disagree");
    if (status != 0) return;

    for (const char* name : {"platform", "type", "version"})
        Check(Field(rule.c_str(), name, true) == Field(canonical.text, name, false),
              std::string("the canonical rule gives another ") + name);
    Handed again;
    Check(services.info(services.handle, canonical.text, &again.text) == 0 && std::strcmp(again.text, canonical.text) == 0,
          "the canonical rule is not its own canonical form");
}

void CheckVersion(const std::string& rule) {
    auto& services = TheServices();
    std::uint32_t size = 0xFFFFFFFF;
    const std::uint32_t status = services.versionSize(services.handle, rule.c_str(), &size);
    CheckStatus(status, "scmGetFileVerSizeByCompID");
    if (status != 0) return;
    Check(size > 0 && size < 4096, "the announced version size is implausible");

    std::unique_ptr<char[]> exact(new char[size]);
    Check(services.version(services.handle, rule.c_str(), size, exact.get()) == 0, "the announced size was refused");
    Check(std::strlen(exact.get()) + 1 == size, "the version text does not fill the size announced");
    std::unique_ptr<char[]> smaller(new char[size - 1]);
    const std::uint32_t refused = services.version(services.handle, rule.c_str(), size - 1, smaller.get());
    CheckStatus(refused, "scmGetFileVerByCompID");
    Check(refused != 0, "a buffer smaller than the version text was accepted");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto nul = input.find('\0');
    const std::string rule(input.substr(0, nul));
    const std::string registry(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
    auto& services = TheServices();
    fuzzsupport::WriteBytes(services.folder / "components.reg", registry);

    for (const char* name : {"platform", "type", "version", "lib:///"}) Field(rule.c_str(), name, true);
    CheckLocated(rule, registry);
    CheckCanonical(rule);
    CheckVersion(rule);
    return 0;
}

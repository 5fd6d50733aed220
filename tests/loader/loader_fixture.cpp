/*
 * Gives each test a private component folder and data folder and points the loader at them through
 * environment variables. A test fills the first with symbolic links and a components.reg, calls
 * the loader, and then reads back engine.ini and events.log from the second. The log is parsed
 * afresh on each query, so counts taken before and after a call can be compared.
 */
#include "loader_fixture.h"

#include <sstream>

namespace loadertest {

// The folders are declared before the environment guards in the class, so their paths exist here,
// and on destruction the variables are restored before the folders go.
LoaderTest::LoaderTest()
    : componentDir_("KSTR_COMPONENT_DIR", components_.str()),
      dataDir_("KSTR_DATA_DIR", data_.str()),
      showErrors_("KSTR_DISP_LOAD_ERRS", nullptr) {
    AddComponent(kServicesLibrary);
}

std::string LoaderTest::AddComponent(const std::string& library, const std::string& name) {
    std::string fileName = name.empty() ? std::filesystem::path(library).filename().string() : name;
    // This throws if the name is already taken, so a library can be added twice only under
    // different names.
    std::filesystem::create_symlink(library, components_ / fileName);
    return fileName;
}

void LoaderTest::WriteRegistry(const std::vector<std::string>& lines) {
    std::string text = "# file;type;version;platform\n";
    for (const auto& line : lines) text += line + "\n";
    testenv::WriteFile(components_ / "components.reg", text);
}

void LoaderTest::WriteEngineState(std::string_view text) {
    testenv::WriteFile(data_ / "engine.ini", std::string(text));
}

std::string LoaderTest::EngineState() const { return testenv::ReadFile(data_ / "engine.ini"); }

std::vector<LogRecord> LoaderTest::LogRecords() const {
    std::vector<LogRecord> records;
    std::istringstream in(testenv::ReadFile(data_ / "events.log"));
    std::string line;
    while (std::getline(in, line)) {
        LogRecord record;
        std::istringstream fields(line);
        std::getline(fields, record.time, '\t');
        std::getline(fields, record.severity, '\t');
        std::getline(fields, record.source, '\t');
        // Read without a tab delimiter, so tabs inside the message stay part of the text.
        std::getline(fields, record.text);
        records.push_back(record);
    }
    return records;
}

std::vector<std::string> LoaderTest::LogTexts(std::string_view source) const {
    std::vector<std::string> texts;
    for (const auto& record : LogRecords())
        if (record.source == source) texts.push_back(record.text);
    return texts;
}

std::size_t LoaderTest::CountLogTexts(std::string_view source, std::string_view text) const {
    std::size_t count = 0;
    for (const auto& record : LogRecords())
        if (record.source == source && record.text == text) ++count;
    return count;
}

}  // namespace loadertest

// What the ODBC installer of the system stores for a data source, read two ways: through the
// installer's own SQLGetPrivateProfileString, and through the registry as reg.exe prints it, so
// that the library's writes are judged by programs nobody here wrote.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace winetest {

// Key names are told apart as Windows tells registry value names apart: without regard to case
// (Wine 10's SQLWriteDSNToIni stores the data source's "driver").
struct CaseBlindLess {
    bool operator()(const std::string& left, const std::string& right) const {
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
        });
    }
};
using Keys = std::map<std::string, std::string, CaseBlindLess>;

// A key of a data source through SQLGetPrivateProfileString ("odbc.ini"); nullopt when it is
// not stored.
std::optional<std::string> ProfileValue(const std::string& dsn, const std::string& key);
// The names of a data source's keys through SQLGetPrivateProfileString with no key.
std::vector<std::string> ProfileKeyNames(const std::string& dsn);

// The values of HKEY_CURRENT_USER\Software\ODBC\ODBC.INI\<dsn> as `reg query` prints them;
// nullopt when reg.exe finds no such key.
std::optional<Keys> RegistryKeys(const std::string& dsn);
// `reg query`'s output itself, for the run's notes.
std::string RegistryQuery(const std::string& dsn);

// The data sources every dialog script starts from, written straight into the registry as
// another tool left them: [Old] on DEMODATA and [Neighbour] of another driver. Every other data
// source of the scripts is removed.
void StoreFixture(const std::string& engineDriver);
void RemoveUserDataSource(const std::string& dsn);

}  // namespace winetest

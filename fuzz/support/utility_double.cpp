/*
 * Puts a scripted double behind the utility calls: UseUtilityDouble runs first, then ScriptReply
 * before each request, with OnlyCall or NoCall after it.
 */
#include "utility_double.h"

#include "component_dir.h"
#include "fuzz_check.h"

namespace fuzzsupport {

void UseUtilityDouble() {
    // Never deleted, so the folder object is not destroyed at exit.
    static const auto* components =
        new enginetest::PrivateComponentDir({{"libfuzz_upi_double.so", "UPI", "3.20", "w3"}});
    (void)components;
    PinLibrary("libtalsvcmg.so");
}

void ScriptReply(std::uint32_t status, std::string_view reply) {
    upi_double::Reset();
    upi_double::Script(status, Bytes(reply));
}

const upi_double::Call& OnlyCall() {
    // Aborting here also keeps front() off an empty list.
    Check(upi_double::Calls().size() == 1, "the request did not reach the utility library exactly once");
    return upi_double::Calls().front();
}

bool NoCall() { return upi_double::Calls().empty(); }

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace fuzzsupport

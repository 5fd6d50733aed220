// A translation library as a translator is shaped: its two conversions, each copying the data
// as it stands.
#include <sql.h>

#include <cstring>

namespace {

BOOL Copy(PTR in, SDWORD inLength, PTR out, SDWORD outMax, SDWORD* outLength) {
    if (inLength < 0 || inLength > outMax) return 0;
    if (inLength > 0) std::memcpy(out, in, static_cast<std::size_t>(inLength));
    if (outLength != nullptr) *outLength = inLength;
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL SQLDriverToDataSource(
    UDWORD, SWORD, PTR in, SDWORD inLength, PTR out, SDWORD outMax, SDWORD* outLength, UCHAR*, SWORD, SWORD*) {
    return Copy(in, inLength, out, outMax, outLength);
}

extern "C" __attribute__((visibility("default"))) BOOL SQLDataSourceToDriver(
    UDWORD, SWORD, PTR in, SDWORD inLength, PTR out, SDWORD outMax, SDWORD* outLength, UCHAR*, SWORD, SWORD*) {
    return Copy(in, inLength, out, outMax, outLength);
}

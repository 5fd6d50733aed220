// A test double of the engine core (type ENG): records every vtexID call with the arguments
// it was given and answers a scripted status; it can start the workstation engine by letting
// the utility double's kind 5 answer. Each call is also recorded, in turn with the utility's,
// among the utility double's calls (entry "vtexID", the operation as the code). Tests link it directly to script it; the loader binds
// the same loaded copy through a private component registry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace eng_double {

struct Call {
    std::uint32_t operation = 0;
    std::array<std::uint8_t, 128> position{};  // the position block as it arrived
    bool dataZeroed = false;                   // the whole 33455-byte data buffer
    std::uint32_t dataLength = 0;              // the value the length's address held
    std::uint32_t keyLength = 0;
    std::uint32_t keyNumber = 0;
    std::uint32_t reserved = 0;                // the value the eighth-argument address held
    std::uint32_t eighth = 0;
    std::uint32_t ninth = 0;
    std::array<std::uint8_t, 32> clientId{};
};

// Forgets the calls; later calls answer `status` and, when `startsWorkstation`, let kind 5
// answer afterwards.
void Script(std::uint32_t status, bool startsWorkstation);

const std::vector<Call>& Calls();

std::uint32_t VtexId(std::uint32_t operation, void* position, void* data, std::uint32_t* dataLength,
                     std::uint32_t keyLength, std::uint32_t keyNumber, std::uint32_t* reserved, std::uint32_t eighth,
                     std::uint32_t ninth, void* clientId);

}  // namespace eng_double

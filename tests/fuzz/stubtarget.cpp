// A fuzz target that accepts every input: the fuzz driver's own build and run are what is
// checked (see extra.cmake, fuzzdriver_plain).
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Reads every byte, as a real target would, so the driver's copies are exercised.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = uint8_t(sum + data[i]);
    return 0;
}

// The key-value store reading its file, then writing one key back.
#include "engine/storage/UserDefault.h"
#include "fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzFiles::prepare();
    // The stream is a temporary that closes with this statement, so the file is complete before
    // the store reads it.
    std::ofstream(fuzz::FuzzFiles::dataFolder() + "UserDefault.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The same store serves successive inputs, so it has to be told to read the new file.
    store->reload();
    store->getIntegerForKey("level");
    store->getStringForKey("name");
    store->setBoolForKey("fuzzed", true);
    return 0;
}

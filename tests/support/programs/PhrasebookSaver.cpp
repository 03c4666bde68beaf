// Saves COUNT entries ("PREFIX0", "PREFIX1", ...) into the phrasebook FILE, one save at a time,
// and writes each one's number on its own line once the save has returned: what a test that
// ends it at any moment may count on.
#include "Phrasebook.h"
#include "PhrasebookError.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE PREFIX COUNT\n", argv[0]);
        return 2;
    }
    TPhrasebook store(argv[1]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        const std::string source = argv[2] + std::to_string(i);
        try {
            store.Save(TPhrasebookEntry{0, source, "translation of " + source, "es", "en", "Saver", 0, ""});
        } catch (const TPhrasebookError& Error) {
            std::fprintf(stderr, "%s: %s\n", source.c_str(), Error.what());
            return 1;
        }
        const std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    }
    return 0;
}

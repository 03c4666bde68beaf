/*
 * Builds the benchmark phrasebook lazily on the first BenchFile call, behind a function-local
 * static, and hands every later call the same path; seeded random words make the content the same
 * from run to run.
 */
#pragma once

// The phrasebook file of the benchmarks: 100,000 entries of Spanish-like words (accents on some,
// "niño" among them), made once per run in a folder of its own.
#include "Phrasebook.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t Entries = 100000;

const char* const Words[] = {"niño", "niña", "casa", "perro", "gato", "árbol", "camión", "corazón", "mañana",
                             "noche", "ciudad", "estación", "tren", "playa", "montaña", "río", "canción",
                             "lápiz", "ventana", "puerta", "jardín", "café", "pequeño", "grande", "rápido",
                             "lento", "nuevo", "viejo", "bonito", "difícil", "fácil", "música", "película"};

const std::string& BenchFile()
{
    static const std::string file = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "parlino-phrasebook-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; without a folder there is no file to measure, so
        // the run stops.
        if (!::mkdtemp(folder.data()))
            std::abort();
        // Gone with the run: it is some 20 MB.
        static const struct TRemoved
        {
            std::string Folder;
            ~TRemoved() { std::filesystem::remove_all(Folder); }
        } removed{folder};
        const std::string name = folder + "/phrasebook.sqlite";
        std::mt19937 random(31);
        std::uniform_int_distribution<std::size_t> word(0, std::size(Words) - 1);
        std::vector<TPhrasebookEntry> entries;
        for (std::size_t i = 0; i < Entries; ++i) {
            std::string source = Words[word(random)];
            for (int w = 0; w < 3; ++w)
                source += std::string(" ") + Words[word(random)];
            // The index makes each source distinct: entry 7 might read "casa niño tren río 7".
            source += " " + std::to_string(i);
            // Times rise by one second per entry from 1700000000.
            entries.push_back({0, source, "translation " + std::to_string(i), "es", "en", "Apertium",
                               static_cast<int64_t>(1700000000 + i), ""});
        }
        TPhrasebook store(name);
        // All entries go in through one SaveAll call rather than 100,000 single saves.
        store.SaveAll(entries);
        return name;
    }();
    return file;
}

} // namespace

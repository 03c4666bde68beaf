// The phrasebook's save and search on a file of 100,000 entries, against the sqlite3 shell's own
// time (its .timer, user plus system time) for the same statement on the same file. Both sides
// are CPU time: a save's wait for the disk is the disk's, and the shell's wall clock counts in
// whole milliseconds only.
#include "Phrasebook.h"
#include "PhrasebookBenchFile.h"
#include "SearchQuery.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t ShownLimit = 1000; // what the window lists
constexpr int ShellRuns = 50;

std::string Quoted(const std::string& Text)
{
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string Replace(std::string Text, const std::string& What, const std::string& With)
{
    const std::size_t at = Text.find(What);
    if (at != std::string::npos)
        Text.replace(at, What.size(), With);
    return Text;
}

// Runs Statements in the sqlite3 shell on File, all of them ShellRuns times, and returns the CPU
// seconds its timer gave each run of all of them; empty when the shell cannot be run.
std::vector<double> ShellTimes(const std::string& File, const std::vector<std::string>& Statements)
{
    const std::string script = File + ".bench.sql";
    {
        std::ofstream out(script);
        out << ".output /dev/null\n.timer on\nPRAGMA busy_timeout = 15000;\n";
        for (int run = 0; run < ShellRuns; ++run)
            for (const std::string& statement : Statements)
                out << statement << ";\n";
    }
    std::vector<double> times;
    FILE* shell = ::popen(("sqlite3 -batch '" + File + "' < '" + script + "'").c_str(), "r");
    if (!shell)
        return times;
    char line[512];
    // The first line times the busy time-out's pragma.
    int timed = -1;
    double run = 0;
    while (std::fgets(line, sizeof line, shell)) {
        double real = 0, user = 0, system = 0;
        if (std::sscanf(line, "Run Time: real %lf user %lf sys %lf", &real, &user, &system) != 3)
            continue;
        if (timed++ < 0)
            continue;
        run += user + system;
        if (timed % Statements.size() == 0) {
            times.push_back(run);
            run = 0;
        }
    }
    ::pclose(shell);
    ::unlink(script.c_str());
    return times;
}

// Each iteration takes the time of one of the shell's runs of Statements.
void TimeInShell(benchmark::State& State, const std::vector<std::string>& Statements)
{
    const std::vector<double> times = ShellTimes(BenchFile(), Statements);
    if (times.empty()) {
        State.SkipWithError("the sqlite3 shell did not run");
        return;
    }
    std::size_t run = 0;
    for (auto _ : State)
        State.SetIterationTime(times[run++ % times.size()]);
}

// What the window lists for Typed: its search with the window's limit.
const char* const Typed[] = {"", "n", "ni", "nino", "nino cas"};

void BM_PhrasebookSearch(benchmark::State& State)
{
    const std::string words = Typed[State.range(0)];
    TPhrasebook store(BenchFile());
    store.Search(TEntryKind::Phrasebook, words, ShownLimit); // opened before the timing
    std::size_t found = 0;
    for (auto _ : State)
        found = store.Search(TEntryKind::Phrasebook, words, ShownLimit).size();
    State.SetLabel("\"" + words + "\": " + std::to_string(found) + " listed");
}
BENCHMARK(BM_PhrasebookSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Sqlite3ShellSearch(benchmark::State& State)
{
    const std::string words = Typed[State.range(0)];
    const std::string query = FullTextQuery(words);
    std::string statement = TPhrasebook::SearchStatement(!query.empty());
    statement = Replace(Replace(Replace(statement, "?1 = ?1", "1 = 1"), "?1", Quoted(query)), "?2", "0");
    statement = Replace(statement, "?3", std::to_string(ShownLimit));
    TimeInShell(State, {statement});
}
BENCHMARK(BM_Sqlite3ShellSearch)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

// A save into the full file: a new entry each time, its own transaction.
void BM_PhrasebookSave(benchmark::State& State)
{
    TPhrasebook store(BenchFile());
    store.Count(TEntryKind::Phrasebook);
    std::size_t next = 0;
    for (auto _ : State) {
        const std::string source = "guardado número " + std::to_string(next++);
        store.Save({0, source, "saved number", "es", "en", "Apertium", 0, ""});
    }
}
BENCHMARK(BM_PhrasebookSave)->Unit(benchmark::kMillisecond);

void BM_Sqlite3ShellSave(benchmark::State& State)
{
    static int round = 0;
    const std::string source = "'shell " + std::to_string(++round) + " ' || hex(randomblob(8))";
    // The statements of the store's save, in one transaction (the triggers fill the index).
    TimeInShell(State, {"BEGIN IMMEDIATE",
                        "DELETE FROM entries WHERE kind = 0 AND source = " + source +
                            " AND translation = 'saved number' AND source_language = 'es' AND target_language = 'en' "
                            "RETURNING note",
                        "INSERT INTO entries(kind, source, translation, source_language, target_language, service, "
                        "time, note) VALUES(0, " + source + ", 'saved number', 'es', 'en', 'Apertium', unixepoch(), "
                        "'') RETURNING id",
                        "COMMIT"});
}
BENCHMARK(BM_Sqlite3ShellSave)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Runs the terminal's phrasebook commands. Each command hands its work to Run, which turns a
 * TPhrasebookError into a line on Err and exit code 1. Run then passes on any notice the store
 * holds, and also returns 1 when writing to Out failed.
 */
#include "PhrasebookCommand.h"

#include "Phrasebook.h"
#include "PhrasebookError.h"
#include "PhrasebookExchange.h"

#include <functional>
#include <ostream>

namespace {

// Only TPhrasebookError is caught, so any other exception leaves Run before the notice is read.
// The notice is taken after Work, so a note the store raised while working reaches Err even when
// Work failed.
int Run(TPhrasebook& Store, std::ostream& Out, std::ostream& Err, const std::function<void()>& Work)
{
    int result = 0;
    try {
        Work();
    } catch (const TPhrasebookError& Error) {
        Err << "parlino: " << Error.what() << "\n";
        result = 1;
    }
    const std::string notice = Store.TakeNotice();
    if (!notice.empty())
        Err << "parlino: " << notice << "\n";
    // The flush comes before the state check, so that a write to Out that fails only on flushing
    // still turns the code into 1, even when Work succeeded.
    Out.flush();
    return Out ? result : 1;
}

} // namespace

int ListCommand(TPhrasebook& Store, TEntryKind Kind, const std::vector<std::string>& Words, std::ostream& Out,
                std::ostream& Err)
{
    return Run(Store, Out, Err, [&] {
        // The words are joined into one string, each followed by a blank: {"la", "casa"} becomes
        // "la casa ".
        std::string words;
        for (const std::string& word : Words)
            words += word + ' ';
        for (const TPhrasebookEntry& entry : Store.Search(Kind, words))
            Out << ListedLine(entry) << '\n';
    });
}

int ExportCommand(TPhrasebook& Store, const std::string& FileName, std::ostream& Out, std::ostream& Err)
{
    return Run(Store, Out, Err, [&] {
        // The empty words ask for the whole phrasebook, and the count written below is how many of
        // those entries went to the file.
        const std::vector<TPhrasebookEntry> entries = Store.Search(TEntryKind::Phrasebook, "");
        ExportFile(FileName, entries);
        Out << entries.size() << " entries written to " << FileName << ".\n";
    });
}

int ImportCommand(TPhrasebook& Store, const std::string& FileName, std::ostream& Out, std::ostream& Err)
{
    return Run(Store, Out, Err, [&] {
        const std::size_t count = ImportFile(Store, FileName);
        Out << count << " entries imported from " << FileName << ".\n";
    });
}

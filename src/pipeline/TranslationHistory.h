#pragma once

#include "Translation.h"

#include <cstddef>

// The translations recorded so far, oldest first. The window and the request object know only
// this interface, so that a history kept on disk can take the in-memory one's place without
// either of them changing.
class TTranslationHistory
{
public:
    virtual ~TTranslationHistory() = default;

    virtual void Add(const TTranslation& Entry) = 0;
    virtual std::size_t Count() const = 0;
    // Index counts from 0, the oldest entry first; throws std::out_of_range beyond Count().
    virtual TTranslation Entry(std::size_t Index) const = 0;

    bool Empty() const { return Count() == 0; }
    // The newest entry; throws std::out_of_range while there is none.
    TTranslation Last() const { return Entry(Count() - 1); }
};

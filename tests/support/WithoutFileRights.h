#pragma once

// For its lifetime, the calling thread (only that one) loses the super-user's right to read and
// write files regardless of their permissions, so that permission tests mean the same under root
// as under a plain user. Outside the super-user there is nothing to drop and nothing happens.
// Throws std::runtime_error when the rights cannot be dropped.
class TWithoutFileRights
{
public:
    TWithoutFileRights();
    ~TWithoutFileRights();
    TWithoutFileRights(const TWithoutFileRights&) = delete;
    TWithoutFileRights& operator=(const TWithoutFileRights&) = delete;

private:
    unsigned FSaved[2] = {0, 0};
    bool FDropped = false;
};

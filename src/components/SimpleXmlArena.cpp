#include "SimpleXmlArena.h"

#include <cstdlib>

// Every block starts with this, so Free knows where the block came from. Its size keeps the
// object behind it aligned as the heap would.
struct TSimpleXmlArena::THeader
{
    TSimpleXmlArena* Arena;
    std::size_t Class;
};

TSimpleXmlArena* TSimpleXmlArena::Create()
{
    return new TSimpleXmlArena();
}

TSimpleXmlArena::~TSimpleXmlArena()
{
    while (FChunks)
    {
        void* Next = *static_cast<void**>(FChunks);
        std::free(FChunks);
        FChunks = Next;
    }
}

void TSimpleXmlArena::Release() noexcept
{
    FOwned = false;
    if (FLive == 0)
        delete this;
}

void* TSimpleXmlArena::Allocate(std::size_t Size, TSimpleXmlArena* Arena)
{
    static_assert(sizeof(THeader) == Granule, "a header is one granule");
    const std::size_t Class = (Size + Granule - 1) / Granule;
    if (Arena && Class > 0 && Class <= ClassCount)
        return Arena->Take(Class);
    void* Raw = std::malloc(sizeof(THeader) + Size);
    if (!Raw)
        throw std::bad_alloc();
    THeader* Header = static_cast<THeader*>(Raw);
    Header->Arena = nullptr;
    Header->Class = 0;
    return Header + 1;
}

void TSimpleXmlArena::Free(void* Block) noexcept
{
    if (!Block)
        return;
    THeader* Header = static_cast<THeader*>(Block) - 1;
    if (Header->Arena)
        Header->Arena->Recycle(Header);
    else
        std::free(Header);
}

void* TSimpleXmlArena::Take(std::size_t Class)
{
    THeader* Header;
    if (FFree[Class])
    {
        Header = static_cast<THeader*>(FFree[Class]);
        FFree[Class] = *reinterpret_cast<void**>(Header + 1);
    }
    else
    {
        const std::size_t Need = sizeof(THeader) + Class * Granule;
        if (static_cast<std::size_t>(FEnd - FNext) < Need)
        {
            // The first bytes of a chunk link it to the previous one; a whole granule keeps
            // the blocks after it aligned.
            char* Chunk = static_cast<char*>(std::malloc(FChunkSize));
            if (!Chunk)
                throw std::bad_alloc();
            *reinterpret_cast<void**>(Chunk) = FChunks;
            FChunks = Chunk;
            FNext = Chunk + Granule;
            FEnd = Chunk + FChunkSize;
            // Small documents stay small; large ones soon get chunks that cost few allocations.
            if (FChunkSize < 1024 * 1024)
                FChunkSize *= 2;
        }
        Header = reinterpret_cast<THeader*>(FNext);
        FNext += Need;
        Header->Arena = this;
        Header->Class = Class;
    }
    ++FLive;
    return Header + 1;
}

void TSimpleXmlArena::Recycle(THeader* Header) noexcept
{
    // The freed object's bytes hold the link; the header stays valid for the next user.
    *reinterpret_cast<void**>(Header + 1) = FFree[Header->Class];
    FFree[Header->Class] = Header;
    if (--FLive == 0 && !FOwned)
        delete this;
}

#pragma once

// Memory for the nodes, child lists and attributes of one document. A large document holds
// hundreds of thousands of these small objects; taking them from a few large chunks instead of
// one heap block each saves most of the time of a load, and a freed block is kept for the next
// object of its size, so loading again into the same document reuses the old tree's memory.
// The chunks go back to the heap once the document has let go and the last block is freed, so
// an object never depends on its document still being there.

#include <cstddef>
#include <new>

class TSimpleXmlArena
{
public:
    static TSimpleXmlArena* Create();
    TSimpleXmlArena(const TSimpleXmlArena&) = delete;
    TSimpleXmlArena& operator=(const TSimpleXmlArena&) = delete;

    // The owner lets go; the arena ends now or when its last block is freed.
    void Release() noexcept;

    // From Arena, or from the heap when Arena is null or the object is unusually large.
    static void* Allocate(std::size_t Size, TSimpleXmlArena* Arena);
    // Takes any block Allocate returned, whichever place it came from.
    static void Free(void* Block) noexcept;

private:
    struct THeader;
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t ClassCount = 64;

    TSimpleXmlArena() = default;
    ~TSimpleXmlArena();
    void* Take(std::size_t Class);
    void Recycle(THeader* Header) noexcept;

    // Chunks are chained through their first bytes.
    void* FChunks = nullptr;
    char* FNext = nullptr;
    char* FEnd = nullptr;
    std::size_t FChunkSize = 16 * 1024;
    void* FFree[ClassCount + 1] = {};
    std::size_t FLive = 0;
    bool FOwned = true;
};

// Gives a class heap allocation that understands arena blocks: "new T" takes a heap block,
// "new (Arena) T" a block of Arena, and delete frees either.
class TSimpleXmlArenaObject
{
public:
    static void* operator new(std::size_t Size) { return TSimpleXmlArena::Allocate(Size, nullptr); }
    static void* operator new(std::size_t Size, TSimpleXmlArena* Arena)
    {
        return TSimpleXmlArena::Allocate(Size, Arena);
    }
    static void operator delete(void* Block) noexcept { TSimpleXmlArena::Free(Block); }
    static void operator delete(void* Block, TSimpleXmlArena*) noexcept { TSimpleXmlArena::Free(Block); }
};

// Lets a standard container keep its elements in an arena. Any block is freed the same way,
// so every such allocator can free what another one allocated.
template <class T>
class TSimpleXmlArenaAllocator
{
public:
    using value_type = T;

    explicit TSimpleXmlArenaAllocator(TSimpleXmlArena* Arena = nullptr) noexcept : FArena(Arena) {}
    template <class U>
    TSimpleXmlArenaAllocator(const TSimpleXmlArenaAllocator<U>& Other) noexcept : FArena(Other.Arena())
    {
    }

    T* allocate(std::size_t Count)
    {
        if (Count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(TSimpleXmlArena::Allocate(Count * sizeof(T), FArena));
    }
    void deallocate(T* Block, std::size_t) noexcept { TSimpleXmlArena::Free(Block); }
    TSimpleXmlArena* Arena() const noexcept { return FArena; }

    template <class U>
    bool operator==(const TSimpleXmlArenaAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const TSimpleXmlArenaAllocator<U>&) const noexcept { return false; }

private:
    TSimpleXmlArena* FArena;
};

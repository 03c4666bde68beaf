#include "WithoutFileRights.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace
{

// The raw calls act on the calling thread alone; the C library's wrappers for user ids would
// change every thread of the process.
bool GetCaps(__user_cap_data_struct (&Data)[2])
{
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &Header, Data) == 0;
}

bool SetCaps(__user_cap_data_struct (&Data)[2])
{
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &Header, Data) == 0;
}

constexpr unsigned Bit(int Cap)
{
    return 1u << (Cap % 32);
}

} // namespace

TWithoutFileRights::TWithoutFileRights()
{
    __user_cap_data_struct Data[2]{};
    if (!GetCaps(Data))
        throw std::runtime_error("cannot read the thread's capabilities");
    FSaved[0] = Data[0].effective;
    FSaved[1] = Data[1].effective;
    // All three live in the first word.
    const unsigned Drop = Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH) | Bit(CAP_FOWNER);
    if ((Data[0].effective & Drop) == 0)
        return;
    Data[0].effective &= ~Drop;
    if (!SetCaps(Data))
        throw std::runtime_error("cannot drop the thread's file capabilities");
    FDropped = true;
}

TWithoutFileRights::~TWithoutFileRights()
{
    if (!FDropped)
        return;
    __user_cap_data_struct Data[2]{};
    // They stay permitted, so taking them back cannot fail short of a broken kernel.
    if (!GetCaps(Data))
        std::abort();
    Data[0].effective = FSaved[0];
    Data[1].effective = FSaved[1];
    if (!SetCaps(Data))
        std::abort();
}

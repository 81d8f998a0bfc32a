#include <tarvon_host/terminate.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> terminatesOnBrokenPrecondition = false;

} // namespace

bool rk_diag_terminate()
{
    return terminatesOnBrokenPrecondition.load(std::memory_order_relaxed);
}

void rk::diag::terminate(const char* message, const char* file, int line, const char* function)
{
    std::fprintf(stderr, "%s:%d: %s: %s\n", file, line, function, message);
    std::abort();
}

void tarvon::host::setTerminateOnBrokenPrecondition(bool terminates)
{
    terminatesOnBrokenPrecondition.store(terminates, std::memory_order_relaxed);
}

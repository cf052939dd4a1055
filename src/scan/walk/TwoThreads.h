#pragma once

#include <exception>
#include <system_error>
#include <thread>

// Runs `other` on a second thread and `own` on the calling one, and returns
// true once both are done. Returns false, having run neither, when no thread
// is to be had: the caller then does the whole work itself. An exception of
// either is thrown here once both are done, the calling thread's first; none
// leaves the second thread.
//
// Used where a large piece of work splits into two halves that share nothing
// but what they only read (the stat calls of a long listing, a large sort, the
// blocks of a large CSV file). Whether a second core is worth it is the
// caller's to judge (HasSecondCore).
template <typename Other, typename Own>
bool RunOnTwoThreads(Other&& other, Own&& own)
{
    std::exception_ptr otherFailure;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                other();
            } catch (...) {
                otherFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    try {
        own();
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (otherFailure)
        std::rethrow_exception(otherFailure);
    return true;
}

// True when the machine has a second core for the other half.
inline bool HasSecondCore()
{
    return std::thread::hardware_concurrency() > 1;
}

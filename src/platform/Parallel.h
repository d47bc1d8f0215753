#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

// Work over many files shared out among the cores in runs of neighbours: a few files are not
// worth a thread, and more than four threads gain little against the disk and the memory.
namespace parallel {

// How many runs forRuns makes of count items, each of at least minPerThread when there are several.
inline std::size_t runCount(std::size_t count, std::size_t minPerThread)
{
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    return std::clamp<std::size_t>(count / std::max<std::size_t>(minPerThread, 1), 1, cores);
}

// Calls work(run, from, to) on runCount() consecutive runs that cover [0, count), the first on the
// calling thread, the others on threads of their own; returns when all are done.
template <typename Work>
void forRuns(std::size_t count, std::size_t minPerThread, const Work& work)
{
    const std::size_t runs = runCount(count, minPerThread);
    const std::size_t step = runs <= 1 ? count : (count + runs - 1) / runs;
    std::vector<std::future<void>> others;
    for (std::size_t run = 1; run < runs && run * step < count; ++run) {
        const std::size_t from = run * step;
        const std::size_t to = std::min(from + step, count);
        others.push_back(std::async(std::launch::async, [&work, run, from, to] { work(run, from, to); }));
    }
    work(std::size_t(0), std::size_t(0), std::min(step, count));
    for (std::future<void>& other : others)
        other.get();
}

} // namespace parallel

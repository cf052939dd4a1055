#pragma once

#include "scan/index/FolderSums.h"

#include <atomic>
#include <cstdint>

// What a scan has counted so far: the entries it reached below the scanned
// folder (every name looked at, files, folders and links alike, those left out
// too) and the bytes of the files it summed, counted as the report counts
// them (a file of several links once per sub-folder of the top).
struct ScanFigures {
    uint64_t entries = 0;
    uint64_t actual = 0;
    uint64_t allocated = 0;

    bool operator==(const ScanFigures&) const = default;
};

// The running figures of one scan, shared by its walking threads and read by
// anyone (the window's timer, a terminal's progress line) while it runs. The
// threads add in batches (CounterBatch), so the line they share is written
// once per folder listing, not once per file; reading never holds them up.
// The three figures are read one by one: a reading may be a batch apart.
class ScanCounters {
public:
    void add(const ScanFigures& batch) noexcept
    {
        m_entries.fetch_add(batch.entries, std::memory_order_relaxed);
        m_actual.fetch_add(batch.actual, std::memory_order_relaxed);
        m_allocated.fetch_add(batch.allocated, std::memory_order_relaxed);
    }
    ScanFigures read() const noexcept
    {
        return {m_entries.load(std::memory_order_relaxed), m_actual.load(std::memory_order_relaxed),
                m_allocated.load(std::memory_order_relaxed)};
    }

private:
    alignas(64) std::atomic<uint64_t> m_entries{0};
    std::atomic<uint64_t> m_actual{0};
    std::atomic<uint64_t> m_allocated{0};
};

// One thread's share of the counters, kept apart and handed over by flush()
// (and when it goes). Without counters (null) it keeps nothing.
class CounterBatch {
public:
    explicit CounterBatch(ScanCounters* counters = nullptr) noexcept : m_counters(counters) {}
    ~CounterBatch() { flush(); }
    CounterBatch(const CounterBatch&) = delete;
    CounterBatch& operator=(const CounterBatch&) = delete;

    void setCounters(ScanCounters* counters) noexcept
    {
        flush();
        m_counters = counters;
    }
    bool counting() const noexcept { return m_counters != nullptr; }
    // Entries held back before addEntries() hands them over by itself.
    static constexpr uint64_t batchEntries = 1024;

    void addEntries(uint64_t entries, const FolderSums& bytes = {}) noexcept
    {
        m_figures.entries += entries;
        m_figures.actual += bytes.actual;
        m_figures.allocated += bytes.allocated;
        if (m_figures.entries >= batchEntries)
            flush();
    }
    void flush() noexcept
    {
        if (m_counters && m_figures != ScanFigures{})
            m_counters->add(m_figures);
        m_figures = {};
    }

private:
    ScanCounters* m_counters;
    ScanFigures m_figures;
};

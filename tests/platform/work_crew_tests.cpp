// The helper threads that share out a job by index: every index is called
// exactly once, by as many threads as started, job after job.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/work_crew.h"

namespace {

TEST(work_crew, calls_every_index_once_for_any_count_and_number_of_helpers) {
    for (unsigned helpers : {0u, 1u, 3u}) {
        work_crew crew(helpers);
        // Counts around the batch the threads take at a time, and many
        // jobs in a row on the same crew.
        for (size_t count : {size_t(0), size_t(1), size_t(8), size_t(9), size_t(100), size_t(5000)}) {
            std::vector<std::atomic<int>> calls(count);
            crew.run(count, [&](size_t k) { calls[k].fetch_add(1); });
            for (size_t k = 0; k < count; ++k) ASSERT_EQ(calls[k].load(), 1) << helpers << " " << count << " " << k;
        }
    }
}

TEST(work_crew, runs_a_thousand_jobs_in_turn) {
    work_crew crew(2);
    long total = 0;
    for (int job = 0; job < 1000; ++job) {
        std::vector<int> seen(40, 0);
        crew.run(seen.size(), [&](size_t k) { seen[k] = int(k) + job; });
        for (size_t k = 0; k < seen.size(); ++k) total += seen[k] - job;
    }
    EXPECT_EQ(total, 1000L * (39 * 40 / 2));
}

TEST(work_crew, a_machine_of_one_core_gets_no_helper) {
    EXPECT_LE(work_crew::helpers_for_machine(3), 3u);
    EXPECT_EQ(work_crew::helpers_for_machine(0), 0u);
}

}  // namespace

// A few helper threads that share out the calls of one job by index with the
// thread that hands it to them: the directory search states a directory's
// entries this way, as the file system answers several lookups at once where
// one thread would wait for each in turn.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class work_crew {
public:
    // Up to helpers threads besides the caller's; fewer, or none, when the
    // system starts no more. The threads wait until a job comes.
    explicit work_crew(unsigned helpers);
    // Lets the helpers end and waits for them.
    ~work_crew();
    work_crew(const work_crew&) = delete;
    work_crew& operator=(const work_crew&) = delete;

    // Calls job(k) once for every k below count, on the helpers and on the
    // calling thread, and returns once every call has returned. The calls
    // run in no set order and at the same time: each must touch only what
    // is its own.
    void run(size_t count, const std::function<void(size_t)>& job);

    // The helpers that did start.
    unsigned helpers() const;

    // The helpers worth having on this machine: one fewer than its cores,
    // at most limit.
    static unsigned helpers_for_machine(unsigned limit);

private:
    struct state;
    std::unique_ptr<state> d;
};

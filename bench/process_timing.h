// Whole programs timed as a user starts them, from their start to their
// exit, beside a bare Qt window program, for the start-up benchmarks.
#pragma once

#include <string>
#include <vector>

// How far a timed program goes before its windows are closed.
enum class closed_at {
    first_paint,  // its first window painted, as the user sees it
    loop_start,   // its event loop running, nothing painted yet
};

// The seconds from starting program with arguments to its exit, with the
// library that closes its windows loaded into it; its output goes nowhere.
// 0 when it cannot be started.
double process_seconds(const std::string& program, const std::vector<std::string>& arguments, closed_at when);

// The middle one of times.
double median(std::vector<double> times);

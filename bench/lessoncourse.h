#pragma once

// A 28-day course of きょうの くく against random questions for the same minutes, for four
// kinds of simulated child under two models of memory of different families; prints the
// tables of bench/README.md and returns whether every figure meets its target. With `ceiling`,
// also what choosing each step by the child's true memory would reach; without
// `copyAfterMiss`, the lesson without the copy of the right answer after a miss.
bool SimulateCourses(bool quick, bool ceiling = false, bool copyAfterMiss = true);

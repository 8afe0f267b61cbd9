#pragma once

// Long jobs (exports, imports) share the cores with the interface. On Linux a thread's priority
// class does not change how ordinary threads are scheduled; its nice value does. Called on a job's
// own thread before it starts work: the thread and every thread it starts later (an encoder's
// own threads) then yield to the interface's thread when the cores are busy, and run at full
// speed when they are not. A thread cannot take a lowered weight back without privileges, so
// this is for threads that end with their job.
namespace BackgroundThread
{
constexpr int Niceness = 10;
// Returns false when the system refused (the job then runs at the normal weight).
bool yieldToInterface();
// The calling thread's nice value.
int niceness();
} // namespace BackgroundThread

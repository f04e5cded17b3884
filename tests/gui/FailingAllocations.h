// Makes every allocation through operator new on this thread fail, for as long as it lives, so
// that a test can see what the code does when no memory is left.
#pragma once

class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Lets allocations succeed again before the scope ends.
  static void Stop();
};

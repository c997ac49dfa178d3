// The hourglass for work that keeps the user waiting inside one event: shown
// from construction until destruction (on every way out, exceptions
// included), then the cursor before it comes back. No message is handled
// while the work runs, so nothing else replaces it meanwhile.
#ifndef KELVANE_TOOLKIT_WAITCURSOR_H
#define KELVANE_TOOLKIT_WAITCURSOR_H

class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  void* previous_;  // HCURSOR
};

#endif

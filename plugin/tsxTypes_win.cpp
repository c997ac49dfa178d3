// The loader's Windows services, and the guard around every call into the
// host.
#include <windows.h>

#include <cstdio>

#include "core/Exception.h"
#include "tsxTypes.h"

namespace {

TsxLibrary WinLoad(const char* fileName, uint32_t* error) {
  HMODULE module = LoadLibraryA(fileName);
  if (module == nullptr) *error = GetLastError();
  return reinterpret_cast<TsxLibrary>(module);
}

void WinRelease(TsxLibrary library) { FreeLibrary(reinterpret_cast<HMODULE>(library)); }

void* WinLookup(TsxLibrary library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

std::string WinMessage(uint32_t code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message(text != nullptr ? text : "", length);
  if (text != nullptr) LocalFree(text);
  return message;
}

const TsxApiSystem kWindows{WinLoad, WinRelease, WinLookup, WinMessage};

// An exception registration record as the system walks it from fs:[0],
// followed by what our handler needs to resume in GuardedHostCall. The
// first two fields are the system's layout.
struct GuardRecord {
  GuardRecord* previous;
  void* handler;
  void* resume[5];  // __builtin_setjmp buffer
  DWORD code;
};

GuardRecord* ReadExceptionList() {
  GuardRecord* record;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(record));
  return record;
}

void WriteExceptionList(GuardRecord* record) {
  __asm__ volatile("movl %0, %%fs:0" : : "r"(record) : "memory");
}

// Called by the system's dispatcher for an exception raised below our
// record. We take every exception (the call failed either way), let the
// system unwind the frames between, unhook our record and resume after the
// call with the code noted.
extern "C" EXCEPTION_DISPOSITION __cdecl HostCallGuardHandler(EXCEPTION_RECORD* exception,
                                                              void* establisher, CONTEXT*, void*) {
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    return ExceptionContinueSearch;
  }
  GuardRecord* record = static_cast<GuardRecord*>(establisher);
  record->code = exception->ExceptionCode;
  RtlUnwind(record, nullptr, exception, nullptr);
  WriteExceptionList(record->previous);
  __builtin_longjmp(record->resume, 1);
}

// The record is on the chain for exactly the length of the call. A C++
// error thrown inside it unwinds through here by the DWARF tables, which
// never look at fs:[0]: this destructor is what takes the record off then,
// as on a normal return. A structured exception leaves through the handler
// instead, which unhooks the record itself and skips this frame.
class LinkedRecord {
 public:
  explicit LinkedRecord(GuardRecord* record) : record_(record) { WriteExceptionList(record); }
  ~LinkedRecord() { WriteExceptionList(record_->previous); }
  LinkedRecord(const LinkedRecord&) = delete;
  LinkedRecord& operator=(const LinkedRecord&) = delete;

 private:
  GuardRecord* record_;
};

__attribute__((noinline)) void CallLinked(GuardRecord* record, void (*thunk)(void*), void* context) {
  LinkedRecord linked(record);
  thunk(context);
}

// Returns the code of the structured exception the call raised, 0 if none.
// Kept out of line so that its frame, which the handler resumes into, is its
// own; nothing with a destructor lives here.
__attribute__((noinline)) DWORD RunGuarded(void (*thunk)(void*), void* context) {
  volatile GuardRecord record;
  record.code = 0;
  record.previous = ReadExceptionList();
  record.handler = reinterpret_cast<void*>(&HostCallGuardHandler);
  if (__builtin_setjmp(const_cast<void**>(record.resume)) == 0) {
    CallLinked(const_cast<GuardRecord*>(&record), thunk, context);
    return 0;
  }
  // Resumed by the handler, which has already unhooked the record. A code of
  // 0 is no code at all; report it as an anonymous application exception.
  return record.code != 0 ? record.code : 0xE0000000u;
}

}  // namespace

const TsxApiSystem& TsxPlatformSystem() { return kWindows; }

void GuardedHostCall(const char* name, void (*thunk)(void*), void* context) {
  DWORD code = RunGuarded(thunk, context);
  if (code == 0) return;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  throw EtsxHostCallFailed(std::string("The host failed in ") + name + " (exception code " + hex +
                           ")");
}

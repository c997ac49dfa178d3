/*
 * Runs a plug-in call with an exception handler at the head of the thread's list, which 32-bit x86
 * Windows keeps at fs:0. CallPlugin links a record on its own stack; when an exception reaches it,
 * the handler copies the details into the caller's PassedFailure, unwinds the frames inside the
 * call and jumps back into CallPlugin, which returns false. The record has to be off the list
 * before that stack frame ends, on either path.
 */
#include "PluginCall.h"

#include <windows.h>

#include "plugin/PluginFailure.h"

namespace kvhost {
namespace {

// A frame-based handler, as a host's __try/__except would install: the
// system's registration record, then where to resume.
struct CallRecord {
  // The system walks the list through these two members, so they stay first and in this order.
  CallRecord* previous;
  void* handler;
  void* resume[5];
  PassedFailure* failure;
};

CallRecord* ReadExceptionList() {
  CallRecord* record;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(record));
  return record;
}

void WriteExceptionList(CallRecord* record) { __asm__ volatile("movl %0, %%fs:0" : : "r"(record) : "memory"); }

// Copies at most `limit` characters from memory the exception points to.
std::string ReadText(ULONG_PTR address, size_t limit) {
  std::string text;
  const char* p = reinterpret_cast<const char*>(address);
  if (p == nullptr || IsBadReadPtr(p, 1)) return text;
  while (text.size() < limit && !IsBadReadPtr(p, 1) && *p != 0) text.push_back(*p++);
  return text;
}

extern "C" EXCEPTION_DISPOSITION __cdecl PluginCallHandler(EXCEPTION_RECORD* exception, void* establisher,
                                                           CONTEXT*, void*) {
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  CallRecord* record = static_cast<CallRecord*>(establisher);
  PassedFailure& failure = *record->failure;
  failure.code = exception->ExceptionCode;
  failure.continuable = (exception->ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0;
  if (exception->ExceptionCode == kPluginFailureCode &&
      exception->NumberParameters >= kPluginFailureArgumentCount) {
    failure.className = ReadText(exception->ExceptionInformation[0], 256);
    failure.message = ReadText(exception->ExceptionInformation[1], 4096);
  }
  RtlUnwind(record, nullptr, exception, nullptr);
  // CallPlugin's false path does not unlink the record, so it is done here, before the jump.
  WriteExceptionList(record->previous);
  __builtin_longjmp(record->resume, 1);
}

}  // namespace

__attribute__((noinline)) bool CallPlugin(void (*call)(void*), void* context, PassedFailure& failure) {
  // Volatile keeps the stores below, which only the system and the handler read.
  volatile CallRecord record;
  record.previous = ReadExceptionList();
  record.handler = reinterpret_cast<void*>(&PluginCallHandler);
  record.failure = &failure;
  if (__builtin_setjmp(const_cast<void**>(record.resume)) == 0) {
    WriteExceptionList(const_cast<CallRecord*>(&record));
    call(context);
    WriteExceptionList(record.previous);
    return true;
  }
  return false;
}

}  // namespace kvhost

// The loader's Windows services, and the guard around every call into the
// host.
#include <windows.h>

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

using GuardRecord = HostCallGuardRecord;

void WriteExceptionList(GuardRecord* record) {
  __asm__ volatile("movl %0, %%fs:0" : : "r"(record) : "memory");
}

void CloseBatch(GuardRecord* record) {
  if (record->batch && OpenHostCallBatch == record) OpenHostCallBatch = record->outerBatch;
}

// Called by the system's dispatcher for an exception raised below our
// record. During a call we take every exception (the call failed either
// way), let the system unwind the frames between, unhook our record and
// resume in RunGuarded with the code noted. Between the calls of a batch
// the exception is not the host's and goes on; so does an unwind, which
// takes a batch's record off the chain and closes the batch.
extern "C" EXCEPTION_DISPOSITION __cdecl HostCallGuardHandler(EXCEPTION_RECORD* exception,
                                                              void* establisher, CONTEXT*, void*) {
  GuardRecord* record = static_cast<GuardRecord*>(establisher);
  if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    CloseBatch(record);
    return ExceptionContinueSearch;
  }
  if (record->call == nullptr) return ExceptionContinueSearch;
  record->code = exception->ExceptionCode;
  RtlUnwind(record, nullptr, exception, nullptr);
  WriteExceptionList(record->previous);
  CloseBatch(record);
  __builtin_longjmp(record->resume, 1);
}

// The record is on the chain (and a batch open) for exactly the length of
// the guarded code. A C++ error thrown inside it unwinds through here by the
// DWARF tables, which never look at fs:[0]: this destructor is what takes
// the record off then, as on a normal return. A structured exception leaves
// through the handler instead, which unhooks the record itself and resumes
// past this object.
class LinkedRecord {
 public:
  explicit LinkedRecord(GuardRecord* record) : record_(record) {
    record->outerBatch = OpenHostCallBatch;
    WriteExceptionList(record);
    if (record->batch) OpenHostCallBatch = record;
  }
  ~LinkedRecord() {
    WriteExceptionList(record_->previous);
    CloseBatch(record_);
  }
  LinkedRecord(const LinkedRecord&) = delete;
  LinkedRecord& operator=(const LinkedRecord&) = delete;

 private:
  GuardRecord* record_;
};

}  // namespace

HostCallGuardRecord* OpenHostCallBatch = nullptr;

// One frame of its own, which the handler resumes into: the record, the
// resume point and the guarded code. Kept small, as every host call that
// is not part of a batch passes here.
__attribute__((noinline)) uint32_t RunGuarded(const char** call, void (*thunk)(void*), void* context) {
  volatile GuardRecord record;
  record.code = 0;
  record.call = *call;
  record.batch = *call == nullptr;
  record.previous = ExceptionListTop();
  record.handler = reinterpret_cast<void*>(&HostCallGuardHandler);
  if (__builtin_setjmp(const_cast<void**>(record.resume)) == 0) {
    LinkedRecord linked(const_cast<GuardRecord*>(&record));
    thunk(context);
    return 0;
  }
  // Resumed by the handler, which has already unhooked the record. A code of
  // 0 is no code at all; report it as an anonymous application exception.
  *call = record.call;
  return record.code != 0 ? record.code : 0xE0000000u;
}

const TsxApiSystem& TsxPlatformSystem() { return kWindows; }

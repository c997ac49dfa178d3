// Calls through the API slots on Windows run inside a structured-exception
// guard, of their own or one for a batch of calls: a host function that
// raises or crashes becomes EtsxHostCallFailed in our frame, and arguments
// and results pass through the guard unchanged.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "core/Exception.h"
#include "plugin/tsxTypes.h"

namespace {

// Stand-ins for host functions, with the host's calling convention.
void TSX_CDECL Raises() { RaiseException(0xE0545358, 0, 0, nullptr); }
void TSX_CDECL RaisesNonContinuable() { RaiseException(0xE0001234, EXCEPTION_NONCONTINUABLE, 0, nullptr); }
void TSX_CDECL Crashes() { *static_cast<volatile int*>(nullptr) = 1; }
// A crash in a call with arguments and a result.
int TSX_CDECL ReadsThrough(tsxSOBJ* obj) { return *reinterpret_cast<volatile int*>(obj); }
float TSX_CDECL Intensity(tsxLIGHT* light) { return light != nullptr ? 0.25f : -1.0f; }

void TSX_CDECL Throws() { throw std::runtime_error("thrown through the guard"); }

// A host function that calls back into code of ours which throws (the
// inner guarded call), catches that, and then raises a structured exception
// of its own, outside any inner guard.
void* chainInside = nullptr;
void* chainAfterThrow = nullptr;
void TSX_CDECL ThrowsInsideThenRaises() {
  chainInside = ExceptionListTop();
  try {
    tsxSobjDelete(nullptr);
  } catch (const std::runtime_error&) {
  }
  chainAfterThrow = ExceptionListTop();
  RaiseException(0xE0545358, 0, 0, nullptr);
}

struct Rotation {
  tsxGNODE* node;
  tsxVec3f centre, axis;
  float angle;
  int frame;
} lastRotation;
void TSX_CDECL Rotate(tsxGNODE* node, tsxVec3f* centre, tsxVec3f* axis, float angle, int frame) {
  lastRotation = {node, *centre, *axis, angle, frame};
}

TEST(HostCallGuard, FailuresInsideTheCallBecomeOurError) {
  struct Case {
    void* function;
    const char* code;
  } cases[] = {
      {reinterpret_cast<void*>(&Raises), "0xE0545358"},
      {reinterpret_cast<void*>(&RaisesNonContinuable), "0xE0001234"},
      {reinterpret_cast<void*>(&Crashes), "0xC0000005"},
  };
  void* chain = ExceptionListTop();
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      tsxSceneDraw.Bind(c.function);
      try {
        tsxSceneDraw();
        ADD_FAILURE() << "no error for " << c.code;
      } catch (const EtsxHostCallFailed& e) {
        EXPECT_STREQ(e.ClassName(), "EtsxHostCallFailed");
        EXPECT_EQ(e.Message(), std::string("The host failed in tsxSceneDraw (exception code ") + c.code + ")");
      }
      EXPECT_EQ(ExceptionListTop(), chain) << "the guard's record is unhooked";
    }
  }
  tsxSobjGetType.Bind(reinterpret_cast<void*>(&ReadsThrough));
  int value = 202;
  EXPECT_EQ(tsxSobjGetType(reinterpret_cast<tsxSOBJ*>(&value)), 202);
  EXPECT_THROW(tsxSobjGetType(reinterpret_cast<tsxSOBJ*>(16)), EtsxHostCallFailed);
  EXPECT_EQ(ExceptionListTop(), chain);
  // Our own C++ errors still work after all that.
  EXPECT_THROW(throw std::runtime_error("still fine"), std::runtime_error);
  tsxSceneDraw.Bind(nullptr);
  tsxSobjGetType.Bind(nullptr);
}

// A C++ error that unwinds through the guard takes the guard's record off
// the exception chain on its way: a record left behind would have a later
// structured exception call a handler in a frame that is gone.
TEST(HostCallGuard, CppErrorThroughTheGuardLeavesTheChainAsItWas) {
  void* chain = ExceptionListTop();
  tsxSobjDelete.Bind(reinterpret_cast<void*>(&Throws));
  for (int round = 0; round < 3; ++round) {
    EXPECT_THROW(tsxSobjDelete(nullptr), std::runtime_error);
    EXPECT_EQ(ExceptionListTop(), chain);
  }
  // The structured exception after the throw reaches the outer guard.
  tsxSceneDraw.Bind(reinterpret_cast<void*>(&ThrowsInsideThenRaises));
  try {
    tsxSceneDraw();
    ADD_FAILURE() << "no error";
  } catch (const EtsxHostCallFailed& e) {
    EXPECT_EQ(e.Message(), "The host failed in tsxSceneDraw (exception code 0xE0545358)");
  }
  EXPECT_EQ(chainAfterThrow, chainInside) << "the inner guard's record is gone with its throw";
  EXPECT_EQ(ExceptionListTop(), chain);
  tsxSobjDelete.Bind(nullptr);
  tsxSceneDraw.Bind(nullptr);
}

// One guard for a run of calls: a failing call is named as with its own
// guard and ends the run there; our own code between the calls is not taken
// for the host's; a call made from inside a call has its own guard.
int callsMade = 0;
void TSX_CDECL Counts() { ++callsMade; }
void TSX_CDECL RaisesAfterCounting() {
  ++callsMade;
  RaiseException(0xE0545358, 0, 0, nullptr);
}
std::string innerError;
void TSX_CDECL CallsBackIntoAFailingCall() {
  ++callsMade;
  try {
    tsxSobjDelete(nullptr);
  } catch (const EtsxHostCallFailed& e) {
    innerError = e.Message();
  }
}
// Host code that calls back into a batch of ours, which raises in our own
// code between its calls.
void TSX_CDECL OpensABatchThatRaisesBetweenCalls() {
  GuardedHostCalls([] {
    tsxSelectSobj(nullptr, 0, 0);
    RaiseException(0xE0001234, 0, 0, nullptr);
  });
}

TEST(HostCallGuard, ABatchNamesTheCallThatFailedAndMakesNoneAfterIt) {
  void* chain = ExceptionListTop();
  tsxSceneDraw.Bind(reinterpret_cast<void*>(&Counts));
  tsxSobjGetType.Bind(reinterpret_cast<void*>(&ReadsThrough));
  tsxGNodeRotate.Bind(reinterpret_cast<void*>(&Rotate));
  const struct {
    void* failing;  // bound to tsxSobjDelete, the third of five calls
    const char* message;
  } cases[] = {
      {reinterpret_cast<void*>(&RaisesAfterCounting), "The host failed in tsxSobjDelete (exception code 0xE0545358)"},
      {reinterpret_cast<void*>(&Crashes), "The host failed in tsxSobjDelete (exception code 0xC0000005)"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      tsxSobjDelete.Bind(c.failing);
      callsMade = 0;
      int value = 202, type = 0;
      tsxVec3f centre{0, 0, 0}, axis{0, 0, 1};
      try {
        GuardedHostCalls([&] {
          tsxSceneDraw();
          type = tsxSobjGetType(reinterpret_cast<tsxSOBJ*>(&value));
          tsxSobjDelete(nullptr);
          tsxSceneDraw();
          tsxGNodeRotate(nullptr, &centre, &axis, 0.5f, 0);
        });
        ADD_FAILURE() << "no error";
      } catch (const EtsxHostCallFailed& e) {
        EXPECT_EQ(e.Message(), c.message);
      }
      EXPECT_EQ(type, 202) << "a result passes through the batch";
      EXPECT_EQ(callsMade, c.failing == reinterpret_cast<void*>(&Crashes) ? 1 : 2);
      EXPECT_EQ(ExceptionListTop(), chain);
      EXPECT_EQ(OpenHostCallBatch, nullptr);
    }
  }
  // A batch that runs through; a call from inside a call guards itself and
  // its failure reaches the code that made it.
  tsxSobjDelete.Bind(reinterpret_cast<void*>(&Raises));
  tsxSelectSobj.Bind(reinterpret_cast<void*>(&CallsBackIntoAFailingCall));
  callsMade = 0;
  innerError.clear();
  GuardedHostCalls([] {
    tsxSceneDraw();
    tsxSelectSobj(nullptr, 0, 0);
    tsxSceneDraw();
  });
  EXPECT_EQ(callsMade, 3);
  EXPECT_EQ(innerError, "The host failed in tsxSobjDelete (exception code 0xE0545358)");
  EXPECT_EQ(ExceptionListTop(), chain);
  // A C++ error leaves the batch by the usual unwinding, batch closed.
  tsxSobjDelete.Bind(reinterpret_cast<void*>(&Throws));
  EXPECT_THROW(GuardedHostCalls([] { tsxSobjDelete(nullptr); }), std::runtime_error);
  EXPECT_EQ(ExceptionListTop(), chain);
  EXPECT_EQ(OpenHostCallBatch, nullptr);
  for (TsxSlotBase* slot : std::initializer_list<TsxSlotBase*>{&tsxSceneDraw, &tsxSobjDelete, &tsxSobjGetType,
                                                                &tsxGNodeRotate, &tsxSelectSobj}) {
    slot->Bind(nullptr);
  }
}

TEST(HostCallGuard, WhatOurOwnCodeRaisesInABatchIsNotTheHostsFailure) {
  void* chain = ExceptionListTop();
  tsxSelectSobj.Bind(reinterpret_cast<void*>(&Counts));
  tsxSceneDraw.Bind(reinterpret_cast<void*>(&OpensABatchThatRaisesBetweenCalls));
  callsMade = 0;
  try {
    tsxSceneDraw();
    ADD_FAILURE() << "no error";
  } catch (const EtsxHostCallFailed& e) {
    // Taken by the guard of the call around the batch, not by the batch.
    EXPECT_EQ(e.Message(), "The host failed in tsxSceneDraw (exception code 0xE0001234)");
  }
  EXPECT_EQ(callsMade, 1);
  EXPECT_EQ(ExceptionListTop(), chain);
  EXPECT_EQ(OpenHostCallBatch, nullptr) << "the unwind closed the batch";
  tsxSceneDraw.Bind(nullptr);
  tsxSelectSobj.Bind(nullptr);
}

TEST(HostCallGuard, ArgumentsAndResultsPassThrough) {
  tsxLightGetIntensity.Bind(reinterpret_cast<void*>(&Intensity));
  tsxGNodeRotate.Bind(reinterpret_cast<void*>(&Rotate));
  auto* light = reinterpret_cast<tsxLIGHT*>(0x1234);
  EXPECT_EQ(tsxLightGetIntensity(light), 0.25f);
  EXPECT_EQ(tsxLightGetIntensity(nullptr), -1.0f);
  tsxVec3f centre{1.5f, -2.0f, 3.25f};
  tsxVec3f axis{0.0f, 0.0f, 1.0f};
  tsxGNodeRotate(light, &centre, &axis, 0.125f, 0);
  EXPECT_EQ(lastRotation.node, light);
  EXPECT_EQ(lastRotation.centre.z, 3.25f);
  EXPECT_EQ(lastRotation.axis.z, 1.0f);
  EXPECT_EQ(lastRotation.angle, 0.125f);
  EXPECT_EQ(lastRotation.frame, 0);
  tsxLightGetIntensity.Bind(nullptr);
  tsxGNodeRotate.Bind(nullptr);
}

}  // namespace

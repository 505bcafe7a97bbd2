#pragma once
// Runs a step that reads and writes files (an extraction, a copy) on a thread of its own, so that the frame
// that asks for it is not held while the disk works, and hands its end back on the main thread the way a
// download is taken in: a check posted to the running runtime's main-thread queue looks once a frame, and
// the first frame that finds the step done runs `then` with what the step threw (null when nothing). The
// step must not touch the runtime or anything else the main thread uses; what it leaves for `then` is seen
// whole there. Should the runtime end first, `then` is dropped with its queue and the step still finishes.
// With no runtime running there is no frame to hold up: the step and `then` run at once on the caller's
// thread. Usage:
//   OffFrameStep::Run([zip, folder] { ZipExtractor::ExtractAll(zip, folder); },
//                     [task](std::exception_ptr error) { ... });   // a frame later, on the main thread

#include <exception>
#include <functional>

namespace TSDK {

class OffFrameStep {
  public:
    using Step = std::function<void()>;
    using Then = std::function<void(std::exception_ptr error)>;

    static void Run(Step step, Then then);
};

}  // namespace TSDK

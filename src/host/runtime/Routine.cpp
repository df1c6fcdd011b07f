#include "host/runtime/Routine.h"

#include <algorithm>
#include <coroutine>

#include "host/core/Log.h"
#include "host/runtime/Component.h"
#include "host/runtime/Time.h"

namespace liftoff::host {

namespace {
bool g_inEndPass = false;
// Routines being resumed right now, innermost last: a stop request for one of them is carried out
// once it has suspended again.
std::vector<void*> g_running;
std::vector<void*> g_stopRequested;

bool IsRunning(void* address) { return std::find(g_running.begin(), g_running.end(), address) != g_running.end(); }

// Resumes `h` up to its next wait; true when it has ended there or was asked to stop meanwhile (the
// request is then carried out, and forgotten).
bool ResumeUntilWait(std::coroutine_handle<> h) {
    g_running.push_back(h.address());
    h.resume();
    g_running.pop_back();
    const auto stop = std::find(g_stopRequested.begin(), g_stopRequested.end(), h.address());
    const bool stopped = stop != g_stopRequested.end();
    if (stopped) g_stopRequested.erase(stop);
    return h.done() || stopped;
}
}  // namespace

void Routine::promise_type::unhandled_exception() noexcept { Log::CurrentException(); }

void Routine::promise_type::Begin(WaitKind k) {
    kind = k;
    waitFrame = Time::FrameCount();
    // An end-of-frame wait begun during the end-of-frame pass waits for the next frame's end.
    if (k == WaitKind::EndOfFrame && g_inEndPass) ++waitFrame;
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    Begin(WaitKind::GameTime);
    until = Time::GameTime() + static_cast<double>(w.seconds);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    Begin(WaitKind::RealTime);
    until = Time::RealtimeSinceStartup() + static_cast<double>(w.seconds);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    Begin(WaitKind::NextFrame);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForEndOfFrame) {
    Begin(WaitKind::EndOfFrame);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    if (!w.predicate) throw ArgumentNullException();
    Begin(WaitKind::Predicate);
    predicate = std::move(w.predicate);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::WaitOperation(std::shared_ptr<AsyncOperation> op) {
    Begin(WaitKind::Operation);
    operation = std::move(op);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::WaitTask(std::function<bool()> done) {
    Begin(WaitKind::TaskDone);
    taskDone = std::move(done);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& routine) {
    if (owner == nullptr) throw InvalidOperationException("A nested routine needs a component to run on.");
    RoutineHandle handle = owner->StartCoroutine(std::move(routine));
    if (handle.IsDone()) return {true};
    Begin(WaitKind::Child);
    child = handle.State();
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(const RoutineHandle& handle) {
    if (handle.IsDone()) return {true};
    Begin(WaitKind::Child);
    child = handle.State();
    return {false};
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) throw ArgumentNullException();
    auto& p = h.promise();
    p.owner = &owner;
    auto state = p.state;
    if (ResumeUntilWait(h)) {
        state->done = true;
        h.destroy();
        return RoutineHandle(state);
    }
    entries_.push_back(Entry{h, WeakRef<Component>(&owner)});
    return RoutineHandle(state);
}

bool RoutineScheduler::Ready(Routine::promise_type& p, bool endOfFrame) const {
    const std::int32_t frame = Time::FrameCount();
    if (p.kind == Routine::WaitKind::EndOfFrame) return endOfFrame && frame >= p.waitFrame;
    if (endOfFrame || frame <= p.waitFrame) return false;
    switch (p.kind) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::NextFrame: return true;
        case Routine::WaitKind::GameTime: return Time::GameTime() >= p.until;
        case Routine::WaitKind::RealTime: return Time::RealtimeSinceStartup() >= p.until;
        case Routine::WaitKind::Operation: return p.operation->IsDone();
        case Routine::WaitKind::Predicate: return p.predicate();
        case Routine::WaitKind::Child: return p.child->done;
        case Routine::WaitKind::TaskDone: return p.taskDone();
        case Routine::WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::Finish(Entry& e) {
    e.handle.promise().state->done = true;
    e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::Pass(bool endOfFrame) {
    ++depth_;
    const bool savedEnd = g_inEndPass;
    g_inEndPass = endOfFrame;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle) continue;
        if (entries_[i].owner.Get() == nullptr) {
            Finish(entries_[i]);
            continue;
        }
        auto h = entries_[i].handle;
        auto& p = h.promise();
        bool ready = false;
        try {
            ready = Ready(p, endOfFrame);
        } catch (...) {
            Log::CurrentException();  // a failing wait predicate ends its routine
            Finish(entries_[i]);
            continue;
        }
        if (!ready) continue;
        p.kind = Routine::WaitKind::None;
        p.operation.reset();
        p.predicate = nullptr;
        p.child.reset();
        p.taskDone = nullptr;
        // entries_ may grow during the resume; index i still names this routine
        if (ResumeUntilWait(h)) Finish(entries_[i]);
    }
    g_inEndPass = savedEnd;
    --depth_;
    Compact();
}

void RoutineScheduler::ResumeFrame() { Pass(false); }
void RoutineScheduler::ResumeEndOfFrame() { Pass(true); }

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        if (!e.handle || e.owner.Get() != &owner) continue;
        if (IsRunning(e.handle.address())) {
            g_stopRequested.push_back(e.handle.address());
        } else {
            Finish(e);
        }
    }
    // a routine of this owner that is still in its first part is stopped when that part suspends
    for (void* address : g_running) {
        auto h = Routine::Handle::from_address(address);
        if (h.promise().owner == &owner &&
            std::find(g_stopRequested.begin(), g_stopRequested.end(), address) == g_stopRequested.end())
            g_stopRequested.push_back(address);
    }
    Compact();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.IsDone()) return;
    for (auto& e : entries_) {
        if (!e.handle || e.handle.promise().state != handle.State()) continue;
        if (IsRunning(e.handle.address())) g_stopRequested.push_back(e.handle.address());
        else Finish(e);
    }
    Compact();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e.handle && !IsRunning(e.handle.address())) Finish(e);
    Compact();
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.handle) ++n;
    return n;
}

void RoutineScheduler::Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace liftoff::host

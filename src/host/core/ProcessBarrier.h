// A process-wide memory barrier, for the rare side of an asymmetric handshake: a thread on a hot path
// publishes with a plain store and a compiler barrier, and the rare thread that must see every such
// store issues this barrier, which makes every running thread of the process pass a full memory
// barrier before it returns. Where the system offers none, both sides must order their store and load
// themselves (sequentially consistent operations).
#pragma once

namespace liftoff::host {

/// Static; any thread.
class ProcessBarrier {
public:
    /// Whether the barrier can be issued in this process: decided, and registered with the system, on the
    /// first call; the same answer for the process's whole life. Call it before any thread relies on
    /// the answer.
    static bool Available();
    /// Every running thread of the process passes a full memory barrier before this returns. Only when
    /// Available(); ends the process if the system refuses a barrier it registered (the threads that
    /// rely on it could no longer be ordered).
    static void Issue();
};

}  // namespace liftoff::host

#pragma once
// The pulse of a button that invites a tap and waits for it (Play and Continue on the
// main menu, Continue on the pause dialog, the level-end panels' buttons): shrink to 0.9
// in 0.2 s, hold 0.1 s, grow back in 0.2 s, hold 0.1 s, 0.6 s a cycle.
namespace engine {
class FiniteTimeAction;
}

// Steps a second of an inviting pulse: 30, not the director's 60. The scale is slow and
// small (10 % in 0.2 s moves each edge of a 300-unit button by about 1.5 pixels a frame
// at 60), so half the steps look the same, and a screen that only invites draws half the
// frames. Only these idle pulses are paced; the player's moves, the count-up, transitions
// and the gift's opening keep the full rate.
constexpr float kInvitePulseStepsPerSecond = 30;

// One cycle of the pulse, paced; the caller follows it with its call-back that starts the next.
engine::FiniteTimeAction* InvitePulseCycle();

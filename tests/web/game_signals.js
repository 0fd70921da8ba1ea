// The log lines the game writes with --verbose that the web tests wait on.
'use strict';
module.exports = {
  // The ball (MoveController).
  CHARGE_STARTED: 'player: charge started',
  LAUNCHED: 'player: launched',
  CHARGE_CANCELLED: 'player: charge cancelled',
  // The stage (StageManager, PauseWhileAway): play opens once the start sequence is over; the
  // pause menu opens by itself when the page was hidden mid-play.
  PLAY_OPENED: 'stage: play opened',
  PAUSED_AWAY: 'stage: paused while away',
};

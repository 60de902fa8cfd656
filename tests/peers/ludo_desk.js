// The voice room's Ludo desk of the loopback Ludo server (ludo_server.js): the four seats, the
// start countdown and the start of the match. The test user is the one WebSocket client; every
// other player is a bot the desk seats itself, as the desk's script says.
//
// The server hands each client request here first unless a scripted answer ("answer") is
// waiting for it; while no desk is open nothing is handled here.
//
// Requests (answered {event, id, payload} or {event, id, error: {code, message}}):
//   "audiopk.watchjoin" {roomid}   the desk: {states, players}; while a match runs also
//                                  `desk` {deskid, players, states}. Another room id:
//                                  error {code: 2, message: "nodesk"}
//   "audiopk.sitdown" {onSeat?}    the user takes the lowest free seat: {states, players}.
//                                  Refused with message "11" when the user already sits,
//                                  "full" when four sit, "playing" while a match runs
//   "audiopk.standup"              the user leaves the seat: {states, players}, then the
//                                  notice "audiopk.quit" {playerid}
//   "audiopk.kickout" {playerid}   the creator removes a seated player: {}, then the notice
//                                  "audiopk.quit" {playerid, kickout: 2}. Refused with
//                                  "notcreator" or "noplayer"
//   "audiopk.quit" {leave_room}    the user leaves: {} (in a running match the seat record
//                                  keeps `quit`: 1; else the seat is freed and the notice
//                                  "audiopk.quit" {playerid} follows)
// Notices (id 0) to the user's connection:
//   "audiopk.join" {player, states, starttime}   a bot took a seat
//   "audiopk.quit" {playerid, kickout?}          a player left the desk
//   "audiopk.startgame" {players, states, deskid} the countdown passed: the match starts
// Every payload carries the desk clock's "servertimestamp" (whole seconds).
//
// The countdown: once `need` players sit and none runs, `states.starttime` = now + `countdown`;
// it stops (starttime 0) when fewer than `need` are left; when the desk clock reaches it the
// match starts. The desk clock is real time plus what "clock" {advance} has added, so a test
// passes the countdown without waiting for it.
//
// Commands (run through the server's command loop; done carries `desk`: the desk as it is):
//   {cmd: "desk", roomid, user, bots?, creator?, cost?, gametype?, need?, countdown?}
//         opens the desk afresh. `user`: the test user's seat record (id, nick, avatar, ...);
//         `bots`: seat records, each with `sit`: "open" (seated now, the default), "sitdown"
//         (sits just after the user's own sit-down) or "never" (waits for a "bot" command);
//         `creator` (the user's id), `cost` (100), `gametype` (1), `need` (2), `countdown` (15),
//         `gamemode` (none; the match then reckons it from the seats)
//   {cmd: "bot", id, action: "sit" | "quit"}   a bot of the script sits down or leaves
//   {cmd: "clock", advance}   the desk clock moves on by `advance` seconds
//   {cmd: "deskstate"}        only reports the desk
//
// The match (another module) hangs off the desk: `onStart` listeners get {desk, conn, payload}
// when the match starts and may add to the start notice's payload before it is sent; `state()`
// is the open desk itself (roomid, user, players, states, running, deskid), none before the
// first "desk"; `handle` returns false for every request it does not know, so the server can
// pass those on.
'use strict';

const SEATS = 4;

function createDesk(io) {
  // io: {send(conn, frame), latest(): the user's connection}
  let desk = null;
  let offset = 0;
  let deskCount = 0;
  const onStart = [];

  let frozen = null;  // the desk clock while one request or command runs: one instant for all of it
  const now = () => (frozen !== null ? frozen : Math.floor(Date.now() / 1000) + offset);
  const atOneInstant = (run) => {
    frozen = now();
    try {
      return run();
    } finally {
      frozen = null;
    }
  };
  const stamp = (payload) => Object.assign(payload, { servertimestamp: now() });
  const seated = () => desk.players;
  const find = (id) => desk.players.find((p) => p.id === id);
  const userId = () => desk.user.id;
  const freeIdx = () => {
    for (let idx = 1; idx <= SEATS; ++idx) if (!desk.players.some((p) => p.idx === idx)) return idx;
    return 0;
  };
  const snapshot = () => (desk ? {
    roomid: desk.roomid, players: desk.players, states: desk.states, running: desk.running,
    deskid: desk.deskid, now: now(),
  } : null);
  const notice = (event, payload) => io.send(io.latest(), { event, id: 0, payload: stamp(payload) });
  const answer = (conn, frame, payload) => io.send(conn, { event: frame.event, id: frame.id, payload: stamp(payload) });
  const refuse = (conn, frame, code, message) => io.send(conn, { event: frame.event, id: frame.id, error: { code, message } });
  const deskView = () => ({ states: desk.states, players: desk.players });

  // Seats a record; returns it, or null when the desk is full.
  function seat(record) {
    const idx = freeIdx();
    if (!idx) return null;
    const player = Object.assign({ nick: `p${record.id}`, avatar: '', headFrame: '', nameFrame: '' }, record, { idx });
    delete player.sit;
    desk.players.push(player);
    return player;
  }

  // After a change of the seats: starts or stops the countdown.
  function checkCountdown() {
    if (desk.running) return;
    if (seated().length >= desk.need && !desk.states.starttime) {
      desk.states.starttime = now() + desk.countdown;
    } else if (seated().length < desk.need) {
      desk.states.starttime = 0;
    }
  }

  function leave(id, extra) {
    const i = desk.players.findIndex((p) => p.id === id);
    if (i < 0) return false;
    desk.players.splice(i, 1);
    checkCountdown();
    notice('audiopk.quit', Object.assign({ playerid: id }, extra || {}));
    return true;
  }

  function botSits(bot) {
    if (desk.running || find(bot.id)) return false;
    const player = seat(bot);
    if (!player) return false;
    checkCountdown();
    notice('audiopk.join', { player, states: desk.states, starttime: desk.states.starttime });
    return true;
  }

  // Starts the match when the countdown has passed.
  function tick() {
    if (!desk || desk.running || !desk.states.starttime || now() < desk.states.starttime) return;
    if (seated().length < desk.need) {
      desk.states.starttime = 0;
      return;
    }
    desk.running = true;
    desk.deskid = ++deskCount;
    desk.states.starttime = 0;
    const payload = { players: desk.players, states: desk.states, deskid: desk.deskid };
    for (const listener of onStart) listener({ desk, conn: io.latest(), payload });
    notice('audiopk.startgame', payload);
  }

  function open(c) {
    if (!c.user || typeof c.user.id !== 'number') throw new Error('the desk needs the user record with its id');
    desk = {
      roomid: String(c.roomid || ''),
      user: c.user,
      bots: (c.bots || []).map((b) => Object.assign({ sit: 'open' }, b)),
      need: c.need || 2,
      countdown: c.countdown === undefined ? 15 : c.countdown,
      running: false,
      deskid: 0,
      players: [],
      states: { creator: c.creator === undefined ? c.user.id : c.creator, cost: c.cost === undefined ? 100 : c.cost,
                gametype: c.gametype || 1, starttime: 0 },
    };
    if (c.gamemode !== undefined) desk.states.gamemode = c.gamemode;
    for (const bot of desk.bots) if (bot.sit === 'open') seat(bot);
    checkCountdown();
  }

  const requests = {
    'audiopk.watchjoin': (conn, frame, p) => {
      if (String(p.roomid) !== desk.roomid) return refuse(conn, frame, 2, 'nodesk');
      const view = deskView();
      if (desk.running) view.desk = { deskid: desk.deskid, players: desk.players, states: desk.states };
      return answer(conn, frame, view);
    },
    'audiopk.sitdown': (conn, frame) => {
      if (desk.running) return refuse(conn, frame, 2, 'playing');
      if (find(userId())) return refuse(conn, frame, 2, '11');
      if (!seat(desk.user)) return refuse(conn, frame, 2, 'full');
      checkCountdown();
      answer(conn, frame, deskView());
      for (const bot of desk.bots) if (bot.sit === 'sitdown') botSits(bot);
      return undefined;
    },
    'audiopk.standup': (conn, frame) => {
      if (desk.running) return refuse(conn, frame, 2, 'playing');
      if (!find(userId())) return refuse(conn, frame, 2, 'noplayer');
      desk.players = desk.players.filter((pl) => pl.id !== userId());
      checkCountdown();
      answer(conn, frame, deskView());
      return notice('audiopk.quit', { playerid: userId() });
    },
    'audiopk.kickout': (conn, frame, p) => {
      if (desk.states.creator !== userId()) return refuse(conn, frame, 2, 'notcreator');
      if (desk.running || !find(p.playerid) || p.playerid === userId()) return refuse(conn, frame, 2, 'noplayer');
      answer(conn, frame, {});
      return leave(p.playerid, { kickout: 2 });
    },
    'audiopk.quit': (conn, frame) => {
      const me = find(userId());
      if (desk.running && me) {
        me.quit = 1;
        return answer(conn, frame, {});
      }
      answer(conn, frame, {});
      return me ? leave(userId()) : undefined;
    },
  };

  function runCommand(c) {
    switch (c.cmd) {
      case 'desk':
        open(c);
        break;
      case 'bot': {
        if (!desk) return { error: 'no desk' };
        const bot = desk.bots.find((b) => b.id === c.id);
        if (!bot) return { error: 'no such bot' };
        const ok = c.action === 'sit' ? botSits(bot) : c.action === 'quit' ? leave(bot.id) : false;
        if (!ok) return { error: `the bot cannot ${c.action}` };
        break;
      }
      case 'clock':
      case 'deskstate':
        break;
      default:
        return undefined;
    }
    tick();
    return { desk: snapshot() };
  }

  return {
    onStart,
    state: () => desk,
    now,
    tick,
    // Handles a client request; false when it is no desk request or no desk is open.
    handle(conn, frame) {
      const run = desk && requests[frame.event];
      if (!run) return false;
      const payload = frame.payload && typeof frame.payload === 'object' ? frame.payload : {};
      atOneInstant(() => {
        run(conn, frame, payload);
        tick();
      });
      return true;
    },
    // Runs a desk command; undefined when it is none.
    command(c) {
      if (c.cmd === 'clock') offset += Number(c.advance) || 0;
      return atOneInstant(() => runCommand(c));
    },
  };
}

module.exports = { createDesk };

// Checks of the loopback server's Ludo match (ludo_match.js) through a recording connection:
// event counts, turns, the user's requests and their refusals, capture and door, goal and
// result. Exits with status 1 on the first failed check.
'use strict';
const assert = require('assert');
const { createMatch } = require('./ludo_match');

function setUp(states, dice, players) {
  const frames = [];
  const match = createMatch({ send: (conn, frame) => frames.push(frame), now: () => 1000 });
  let id = 100;
  const request = (event, payload) => {
    const before = frames.length;
    assert.strictEqual(match.handle('c', { event, id: ++id, payload }), true);
    return frames.slice(before);
  };
  match.start({
    conn: 'c', userId: 5, states, dice,
    players: players || [{ id: 9, idx: 2, nick: 'bot' }, { id: 5, idx: 1, nick: 'me', openid: 'o5' }],
  });
  const last = () => frames[frames.length - 1].payload.eventcount;
  return { frames, match, request, last };
}
const names = (list) => list.map((f) => f.event.replace('audiopk.', ''));

// Counts, refusals and a walk to the goal with the door open ("gametype" 1).
{
  const t = setUp({ gametype: 1, gamemode: 1, cost: 100 }, [6, ...Array(9).fill(6), 2]);
  assert.deepStrictEqual(names(t.frames), ['rollstart']);
  assert.strictEqual(t.frames[0].payload.playerid, 5, 'the lowest seat index begins');
  assert.deepStrictEqual(t.request('audiopk.roll', { eventcount: 0 })[0].error, { code: 1, message: '8' });
  assert.deepStrictEqual(t.request('audiopk.move', { eventcount: 1, chessid: 1, step: 6 })[0].error.message, 'notturn');
  let got = t.request('audiopk.roll', { eventcount: 1 });
  assert.deepStrictEqual(names(got), ['roll', 'action']);
  assert.strictEqual(got[0].id, 101 + 2, 'the roll answers the request');
  assert.deepStrictEqual(got.map((f) => f.payload.eventcount), [2, 3]);
  assert.deepStrictEqual(got[1].payload.chesses, [[1, [39]], [2, [39]], [3, [39]], [4, [39]]]);
  assert.strictEqual(t.request('audiopk.move', { eventcount: 3, chessid: 1, step: 5 })[0].error.message, 'notturn');
  got = t.request('audiopk.move', { eventcount: 3, chessid: 1, step: 6 });
  assert.deepStrictEqual(got[0].payload.path, [39]);
  assert.deepStrictEqual(names(got), ['move', 'rollstart'], 'a six rolls again');
  for (let i = 0; i < 9; ++i) {
    t.request('audiopk.roll', { eventcount: t.last() });
    got = t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 6 });
  }
  // Position 54: the home column of seat 1 (67 to 71) is entered after track position 50 (grid 37).
  assert.deepStrictEqual(got[0].payload.path, [36, 37, 67, 68, 69, 70]);
  t.request('audiopk.roll', { eventcount: t.last() });
  got = t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 2 });
  assert.deepStrictEqual(got[0].payload.path, [71, -2]);
  assert.strictEqual(got[0].payload.exp, 10);
  assert.deepStrictEqual(names(got), ['move', 'rollstart'], 'one token home is no win in type 1');
}

// "gametype" 3: a capture sends the token home and opens the capturer's door; one token home ends.
{
  const t = setUp({ gametype: 3, gamemode: 1, cost: 100 }, [6, 6, 6, 1, 6, 2]);
  t.request('audiopk.roll', { eventcount: 1 });
  t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 6 });  // out: grid 39
  t.request('audiopk.roll', { eventcount: t.last() });
  t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 6 });  // 45
  t.request('audiopk.roll', { eventcount: t.last() });
  t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 6 });  // 51
  t.request('audiopk.roll', { eventcount: t.last() });
  const got = t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 1 });  // grid 0
  // The bot rolls 6, comes out on grid 0 over the user's token, rolls again (2) and moves on.
  assert.deepStrictEqual(names(got), ['move', 'rollstart', 'roll', 'action', 'move', 'rollstart', 'roll', 'action',
    'move', 'rollstart']);
  const capture = got[4].payload;
  assert.deepStrictEqual([capture.playerid, capture.path, capture.home], [9, [0], { playerid: 5, chessid: 1 }]);
  assert.strictEqual(t.match.state().seats[1].door, true);
  assert.deepStrictEqual(got[8].payload.path, [1, 2]);
  assert.strictEqual(got[9].payload.playerid, 5);
  const counts = t.frames.map((f) => f.payload.eventcount).filter((c) => c !== undefined);
  counts.forEach((c, i) => assert.strictEqual(c, i + 1, 'every event counts one up'));
}

// A shut door ("gametype" 2 before any capture) sends the token round again.
{
  const t = setUp({ gametype: 2, gamemode: 1 }, Array(10).fill(6));
  let got;
  for (let i = 0; i < 10; ++i) {
    t.request('audiopk.roll', { eventcount: t.last() });
    got = t.request('audiopk.move', { eventcount: t.last(), chessid: 1, step: 6 });
  }
  assert.deepStrictEqual(got[0].payload.path, [36, 37, 38, 39, 40, 41]);
}

// Four seats play to the result; ranks, prizes and the end.
{
  const t = setUp({ gametype: 3, gamemode: 2, cost: 100 }, [], [
    { id: 5, idx: 1 }, { id: 9, idx: 2, nick: 'b' }, { id: 11, idx: 3 }, { id: 12, idx: 4 }]);
  // The user rolls and moves its first movable token on each of its turns.
  let guard = 0;
  while (t.match.state().phase !== 'over' && ++guard < 5000) {
    const m = t.match.state();
    if (m.phase === 'roll') {
      t.request('audiopk.roll', { eventcount: t.last() });
    } else {
      const action = t.frames[t.frames.length - 1].payload;
      t.request('audiopk.move', { eventcount: t.last(), chessid: action.chesses[0][0], step: m.dice });
    }
  }
  const result = t.frames[t.frames.length - 1];
  assert.strictEqual(result.event, 'audiopk.result');
  assert.deepStrictEqual(result.payload.players.map((p) => p.rank), [1, 2, 3, 4]);
  assert.deepStrictEqual(result.payload.states.wingold2, [240, 120]);
  assert.deepStrictEqual(result.payload.winps, result.payload.players.slice(0, 2).map((p) => p.id));
  assert.strictEqual(result.payload.eventtime, 1005);
  assert.strictEqual(t.match.handle('c', { event: 'audiopk.roll', id: 1, payload: {} }), false, 'over: nothing taken');
  for (const f of t.frames.filter((x) => x.event === 'audiopk.move')) {
    for (const g of f.payload.path) assert.ok(g === -2 || (g >= 0 && g <= 71), `grid ${g}`);
  }
}
// Props of the script: bots of seats 1 and 2 play until the user's turn (seat 3). Seat 1 walks
// onto a rocket that flies it on to a golden die; seat 2 walks onto a bomb and goes home.
{
  const frames = [];
  const match = createMatch({ send: (conn, frame) => frames.push(frame) });
  match.start({
    conn: 'c', userId: 5, states: { gametype: 2 }, dice: [6, 2, 6, 3],
    players: [{ id: 9, idx: 1 }, { id: 8, idx: 2 }, { id: 5, idx: 3 }],
    props: [{ propid: 1, pos: 41, movepos: 46, next: 10 }, { propid: 2, pos: 46, next: 20 }, { propid: 5, pos: 3 },
            { propid: 4, pos: 30 }],
  });
  const moves = frames.filter((f) => f.event === 'audiopk.move').map((f) => f.payload);
  assert.deepStrictEqual(moves.map((p) => p.path), [[39], [40, 41], [0], [1, 2, 3]]);
  assert.deepStrictEqual(moves[1].props, [{ propid: 1, oldpos: 41, pos: 10, movepos: 46 },
                                          { propid: 2, oldpos: 46, pos: 20, playerid: 9 }]);
  assert.deepStrictEqual(moves[3].props, [{ propid: 5, oldpos: 3, pos: 3 }]);
  assert.strictEqual(moves[0].props, undefined);
  const m = match.state();
  assert.deepStrictEqual(m.seats[0].tokens[0].at, { where: 'track', t: 7 }, 'seat 1 on grid 46');
  assert.deepStrictEqual(m.seats[1].tokens[0].at, { where: 'yard' }, 'seat 2 bombed home');
  assert.deepStrictEqual(m.props.map((p) => [p.propid, p.pos]), [[1, 10], [2, 20], [4, 30]]);
  assert.strictEqual(m.turn.id, 5);
}
// Faces and props at any time of the match, answered with the next count; refusals.
{
  const t = setUp({ gametype: 1, gamemode: 1 }, [3]);
  const before = t.last();
  const face = t.request('audiopk.face', { faceid: 4 });
  assert.deepStrictEqual(face.map((f) => [f.event, f.id > 0, f.payload.playerid, f.payload.faceid, f.payload.eventcount]),
                         [['audiopk.face', true, 5, 4, before + 1]]);
  const prop = t.request('audiopk.pushprop', { playerid: 9, propid: 2 });
  assert.deepStrictEqual(prop.map((f) => [f.event, f.payload.senderid, f.payload.playerid, f.payload.propid]),
                         [['audiopk.pushprop', 5, 9, 2]]);
  assert.strictEqual(t.request('audiopk.pushprop', { playerid: 77, propid: 2 })[0].error.message, 'noplayer');
  assert.strictEqual(t.request('audiopk.pushprop', { playerid: 9 })[0].error.message, 'badrequest');
  assert.strictEqual(t.request('audiopk.face', { faceid: '4' })[0].error.message, 'badrequest');
  assert.strictEqual(t.match.state().eventcount, before + 2, 'refusals move no count');
  // The user's roll still takes the count the face and prop moved on.
  const roll = t.request('audiopk.roll', { eventcount: before + 2 });
  assert.strictEqual(roll[0].event, 'audiopk.roll');
}
// Hung off a desk: started after the desk's start notice, requests before the desk's, commands.
{
  const sent = [];
  const desk = {
    onStart: [], now: () => 2000, user: { id: 5 }, running: true,
    state: () => desk, handle: () => 'desk', command: (c) => ({ desk: c.cmd }),
  };
  const match = require('./ludo_match').hook(desk, { send: (conn, frame) => sent.push(frame) });
  assert.deepStrictEqual(desk.command({ cmd: 'match', seed: 3, dice: [6] }).match, null);
  assert.deepStrictEqual(desk.command({ cmd: 'clock' }), { desk: 'clock' });
  assert.strictEqual(desk.handle('c', { event: 'audiopk.sitdown', id: 1 }), 'desk');
  desk.onStart[0]({ desk, conn: 'c', payload: { players: [{ id: 5, idx: 3 }, { id: 9, idx: 1 }], states: { gametype: 3 } } });
  assert.strictEqual(sent.length, 0, 'not before the start notice');
  setImmediate(() => {
    assert.strictEqual(sent[0].event, 'audiopk.rollstart');
    const state = desk.command({ cmd: 'matchstate' }).match;
    assert.deepStrictEqual(state.props, [], 'no props unless scripted');
    assert.strictEqual(state.turn, 5, 'the bot of seat 1 played until the turn of the user');
    assert.strictEqual(state.eventcount, sent.length);
    assert.strictEqual(sent.every((f) => f.payload.servertimestamp === 2000), true);
    assert.strictEqual(desk.handle('c', { event: 'audiopk.roll', id: 7, payload: { eventcount: state.eventcount } }), true);
    assert.ok(sent.some((f) => f.event === 'audiopk.roll' && f.id === 7), 'the user rolled');
    assert.ok(match.state().seats.length === 2);
    console.log('ludo_match: ok');
  });
}

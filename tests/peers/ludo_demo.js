// The demo mode of the loopback Ludo server (ludo_server.js --demo): one quick two-player
// match of the voice room, set up when the server starts, with nothing on its standard input.
//
//   node ludo_server.js --demo [--room ROOM] [--login-code CODE]
//
// The desk of room ROOM ("demo-room") holds one bot; the user (id 5001) sits down by itself
// and the start countdown (3 s) begins; the match is "gametype" 3 (the first token in the
// goal wins), "gamemode" 1 (two players), stake 100, its first turn 4 s after the start (the
// client opens its match screen meanwhile), with the scripted dice of DICE (then the seeded
// generator). The sign-in answers wait: the account's HTTP sign-in (refused with 403
// unless its form's "code" is CODE, "demo-login-code"), "lobby.signin" and "signin", each
// answered every time it is asked.
//
// Standard output: the ports line {ev: "ready", ws, http}, then the match as round events of
// the host simulator (one JSON object a line, game "ludo"): "betting" and "bet" (the stake)
// when the match starts, "reveal" (the ranks) and "payout" when its result is sent; the
// server's other lines are left out. On ending it prints "ludo: summary: ..." on its
// standard error.
'use strict';

const USER = 5001;
const BOT = 6001;
const STAKE = 100;
const BALANCE = 1000;
// The match of the demo, turn by turn (the bot sits first, so it starts at seat 1, grid 39;
// the user's seat 2 starts at grid 0):
//   bot:  6 (a token out), 6, 6, 3: its token stands on grid 2
//   user: 6 (a token out on grid 0), 2 (captures the bot's token on grid 2: the user's door
//         opens, another roll), 1 (grid 3)
//   bot:  6 (out again), 6, 6, 4 (captures the user's token on grid 3: the bot's door opens),
//         then 6, 6, 6, 6, 6, 6, 4: into its home column and the goal, which ends the match
const DICE = [6, 6, 6, 3, 6, 2, 1, 6, 6, 6, 4, 6, 6, 6, 6, 6, 6, 4];

function argument(argv, name, fallback) {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
}

// server: {command(c), answer(event, payload), http(path, reply), desk, match, write(o)}
function setUp(server, argv) {
  const roomid = argument(argv, '--room', 'demo-room');
  const code = argument(argv, '--login-code', 'demo-login-code');
  let round = 0;
  let summary = 'no match played';

  server.http('/user/sign/verifyopenid.json', (form) => (form.code === code
    ? { body: { token: 'demo-token', expires_in: 3600 } }
    : { status: 403, body: { error: 'bad login code' } }));
  server.answer('lobby.signin', { user: { id: USER, nick: 'demo', gold: BALANCE, roomcard: 7 },
                                  gamevers: { ludo: '1' } });
  server.answer('signin', { gamename: 'audiopk' });
  server.command({ cmd: 'desk', roomid, user: { id: USER, nick: 'demo', openid: 'demo-open-id' }, creator: USER,
                   need: 2, countdown: 3, gametype: 3, gamemode: 1, cost: STAKE,
                   bots: [{ id: BOT, nick: 'bot', openid: 'demo-bot-open-id' }] });
  server.command({ cmd: 'match', seed: 7, dice: DICE, delay: 4 });

  const event = (o) => server.write(Object.assign({ game: 'ludo', title: 'ludo', round }, o));
  server.desk.onStart.push(() => {
    event({ event: 'betting', seconds: 0 });
    event({ event: 'bet', accepted: true, bets: `stake ${STAKE}`, balance: BALANCE - STAKE });
  });
  server.match.onEnd.push((m) => {
    const ranks = m.seats.map((s) => s.id);
    const winner = m.finished[0] || m.seats[0];
    const paid = winner.id === USER ? Math.floor(STAKE * m.seats.length * 0.9) : 0;
    event({ event: 'reveal', seconds: 0, result: `winner ${winner.nick} (${winner.id}) of ${ranks.join(', ')}` });
    event({ event: 'payout', staked: STAKE, paid, balance: BALANCE - STAKE + paid });
    summary = `match ${round} over after ${m.eventcount} events, won by ${winner.nick}`;
    round += 1;
  });
  return () => `ludo: summary: ${summary}`;
}

module.exports = { setUp, USER, BOT, DICE };

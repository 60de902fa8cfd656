// Checks that the scripted servers serve only the test that started them: a connection from a
// process outside the test (here one whose parent has gone) is logged and closed at once and
// never told as a connection, and, where commands go to a connection left unnamed, what the
// test sends so reaches the test's own client.
// Exits with status 1 on the first failed check.
'use strict';
const assert = require('assert');
const fs = require('fs');
const { spawn } = require('child_process');
const net = require('net');
const path = require('path');
const readline = require('readline');

const LIMIT_MS = 20000;

// A line-driven peer: its events as they come, its standard error kept.
function startPeer(args) {
  const child = spawn(process.execPath, [path.join(__dirname, args[0]), ...args.slice(1)], { stdio: ['pipe', 'pipe', 'pipe'] });
  const events = [];
  const waiting = [];
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; settle(); });
  readline.createInterface({ input: child.stdout }).on('line', (line) => { events.push(JSON.parse(line)); settle(); });
  function settle() {
    for (let i = waiting.length - 1; i >= 0; i--) if (waiting[i].check()) waiting.splice(i, 1);
  }
  // Resolves with the first thing `find` returns that is not undefined.
  const until = (what, find) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no ' + what + ' within the limit; stderr: ' + stderr)), LIMIT_MS);
    const entry = { check: () => { const v = find(); if (v === undefined) return false; clearTimeout(timer); resolve(v); return true; } };
    if (!entry.check()) waiting.push(entry);
  });
  return {
    send: (o) => child.stdin.write(JSON.stringify(o) + '\n'),
    event: (ev, match = () => true) => until('event ' + ev, () => events.find((e) => e.ev === ev && match(e))),
    stderrHas: (text) => until('"' + text + '" on stderr', () => (stderr.includes(text) ? true : undefined)),
    events,
    stderr: () => stderr,
    stop: () => new Promise((resolve) => { child.on('exit', resolve); child.stdin.end(); }),
  };
}

// A client in a process of its own whose parent ends first, so that it is no process of this
// test's: it connects once its parent has gone and prints "closed" when the server closes it.
function strangerConnects(peer, port) {
  const script = `const p = Number(process.argv[1]); const net = require('net');
    const go = () => { if (process.ppid === p) return setTimeout(go, 5);
      const s = net.connect(${port}, '127.0.0.1'); s.on('error', () => {});
      s.on('close', () => { process.stdout.write('closed\\n'); process.exit(0); }); };
    go();`;
  const shell = spawn('/bin/sh', ['-c', `"${process.execPath}" -e "$0" $$ &`, script], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the stranger was not closed within the limit; stderr: ' + peer.stderr())), LIMIT_MS);
    readline.createInterface({ input: shell.stdout }).on('line', (line) => {
      if (line === 'closed') { clearTimeout(timer); resolve(); }
    });
  });
}

// Connects from this test; resolves with the socket once the server has told the connection.
async function ownClient(peer, port, count) {
  const socket = net.connect(port, '127.0.0.1');
  const received = [];
  socket.on('data', (d) => received.push(d));
  await peer.event('connection', () => peer.events.filter((e) => e.ev === 'connection').length >= count);
  return { socket, received };
}

const servers = [
  { name: 'shooter_main_server', args: ['shooter_main_server.js', '--key', '00112233445566778899aabbccddeeff'],
    port: (p) => p.event('listening').then((e) => e.port), write: { cmd: 'write', hex: '0102' } },
  { name: 'liveroom_server', args: ['liveroom_server.js'],
    port: (p) => p.event('listening').then((e) => e.port), write: { cmd: 'write', hex: '0102' } },
];

// Every server a peer makes takes its connections through admit (peer_io.js).
for (const file of fs.readdirSync(__dirname).filter((f) => f.endsWith('.js') && !f.endsWith('_test.js'))) {
  const text = fs.readFileSync(path.join(__dirname, file), 'utf8');
  // A line for each server (a line may choose between http and https).
  const made = text.split('\n').filter((line) => /\bcreateServer\(/.test(line)).length;
  const admitted = text.split('\n').filter((line) => /\badmit\(/.test(line)).length;
  assert.ok(admitted >= made, `${file} makes ${made} server(s) and admits the connections of ${admitted}`);
}

(async () => {
  for (const s of servers) {
    const peer = startPeer(s.args);
    const port = await s.port(peer);
    const own = await ownClient(peer, port, 1);
    await strangerConnects(peer, port);
    await peer.stderrHas(`${s.name}: closed a connection the test did not make`);
    peer.send(s.write);
    await peer.event('done', (e) => e.cmd === 'write');
    assert.strictEqual(peer.events.filter((e) => e.ev === 'connection').length, 1, s.name + ': the stranger is never told');
    await new Promise((resolve) => (own.received.length ? resolve() : own.socket.once('data', resolve)));
    assert.deepStrictEqual(Buffer.concat(own.received), Buffer.from([1, 2]), s.name + ': the own client gets the write');
    own.socket.destroy();
    await peer.stop();
  }
  // The other servers: the stranger is closed before anything is told or served.
  const others = [
    { name: 'ludo_server', args: ['ludo_server.js'], port: (p) => p.event('ready').then((e) => e.ws) },
    { name: 'pomelo_server', args: ['pomelo_server.js'], port: (p) => p.event('listening').then((e) => e.port) },
    { name: 'famb_server', args: ['famb_server.js'], port: (p) => p.event('listening').then((e) => e.port) },
    { name: 'fama_server', args: ['fama_server.js'], port: (p) => p.event(undefined, (e) => e.http).then((e) => e.http) },
    { name: 'net_server', args: ['net_server.js'], port: (p) => p.event(undefined, (e) => e.http).then((e) => e.http) },
    { name: 'net_server tcp', args: ['net_server.js'], port: (p) => p.event(undefined, (e) => e.tcp).then((e) => e.tcp) },
    { name: 'proxy_peer', args: ['proxy_peer.js'],
      port: (p) => { p.send({ cmd: 'listen' }); return p.event('listening').then((e) => e.port); } },
  ];
  for (const s of others) {
    const peer = startPeer(s.args);
    const port = await s.port(peer);
    await strangerConnects(peer, port);
    await peer.stderrHas(`${s.name}: closed a connection the test did not make`);
    assert.strictEqual(peer.events.filter((e) => e.ev === 'connection' || e.ev === 'accepted').length, 0,
                       s.name + ': the stranger is never told');
    await peer.stop();
  }
})().catch((e) => {
  process.stderr.write(String(e.stack || e) + '\n');
  process.exit(1);
});

// What the scripted socket servers of the tests share: printing events, writing bytes in
// pieces, and the command loop on standard input.
'use strict';
const fs = require('fs');
const readline = require('readline');

// One JSON event a line on standard output.
const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

// The cut offsets that write every byte alone.
const everyByte = (length) => Array.from({ length: Math.max(length - 1, 0) }, (_, i) => i + 1);

// Writes `bytes` cut at the offsets of `cuts`, a few ms apart, then calls `done`.
function writePieces(socket, bytes, cuts, done) {
  const pieces = [];
  let from = 0;
  for (const at of cuts) {
    if (at > from && at < bytes.length) {
      pieces.push(bytes.subarray(from, at));
      from = at;
    }
  }
  pieces.push(bytes.subarray(from));
  const next = (i) => {
    if (i === pieces.length) return done();
    socket.write(pieces[i], () => setTimeout(() => next(i + 1), 3));
  };
  next(0);
}

// Ends `state.socket` when its peer ends, ignores its errors, and when it closes forgets
// connection `conn` of `conns` and prints {ev: "close", conn, frames: state.frames}.
function followClose(conns, conn, state) {
  const socket = state.socket;
  socket.on('end', () => socket.end());
  socket.on('error', () => {});
  socket.on('close', () => {
    conns.delete(conn);
    out({ ev: 'close', conn, frames: state.frames });
  });
}

// Runs `command` for each JSON line of standard input; when the input ends, runs `atEnd`
// (when given), destroys the sockets of `conns` (a Map of {socket}) and exits.
function serveCommands(conns, command, atEnd) {
  const rl = readline.createInterface({ input: process.stdin });
  rl.on('line', (line) => {
    if (line.trim()) command(JSON.parse(line));
  });
  rl.on('close', () => {
    if (atEnd) atEnd();
    for (const { socket } of conns.values()) socket.destroy();
    process.exit(0);
  });
}

// The processes of the test that started this peer: its parent and every process below that.
function testsProcesses() {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch (e) {
      continue;  // gone meanwhile
    }
    const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  const found = [];
  const next = [process.ppid];
  while (next.length) {
    const pid = next.pop();
    if (pid === process.pid) continue;  // this peer's own children are none of the test's
    found.push(pid);
    next.push(...(children.get(pid) || []));
  }
  return found;
}

// Whether process `pid` holds socket inode `inode`.
function holds(pid, inode) {
  let fds;
  try {
    fds = fs.readdirSync(`/proc/${pid}/fd`);
  } catch (e) {
    return false;
  }
  const link = `socket:[${inode}]`;
  return fds.some((fd) => {
    try {
      return fs.readlinkSync(`/proc/${pid}/fd/${fd}`) === link;
    } catch (e) {
      return false;
    }
  });
}

// Whether the client end of `socket` (a loopback connection to one of this peer's servers)
// belongs to the test that started the peer: to its process or to one the test started. A test
// run beside it can reach the peer's port as well, and what the test sends its own client must
// not go there. When the client end's owner cannot be told (it closed already), the connection
// counts as the test's.
function isTestsOwn(socket) {
  const hex = (port) => '0100007F:' + port.toString(16).toUpperCase().padStart(4, '0');
  const client = hex(socket.remotePort);
  const server = hex(socket.localPort);
  let inode = '0';
  try {
    for (const line of fs.readFileSync('/proc/net/tcp', 'utf8').split('\n')) {
      const f = line.trim().split(/\s+/);
      if (f[1] === client && f[2] === server) inode = f[9];
    }
  } catch (e) {
    return true;
  }
  if (!inode || inode === '0') return true;
  if (holds(process.ppid, inode)) return true;
  return testsProcesses().some((pid) => holds(pid, inode));
}

// Takes a new connection to the server `name` of this peer: one the test did not make (see
// isTestsOwn) is logged on standard error and closed, and false returned; the test's events
// and commands never see it.
function admit(socket, name) {
  if (isTestsOwn(socket)) return true;
  process.stderr.write(`${name}: closed a connection the test did not make (from port ${socket.remotePort})\n`);
  socket.destroy();
  return false;
}

// Text given as UTF-16 units, each unit encoded on its own as family B's servers send text (the
// reference codec's browser branch): a half that is not one of a pair arrives in its 3-byte
// form (0xD83D as ED A0 BD), where Node's own UTF-8 encoder would send U+FFFD in its place.
function unitBytes(units) {
  const bytes = [];
  for (const u of units) {
    if (u < 0x80) bytes.push(u);
    else if (u < 0x800) bytes.push(0xc0 | (u >> 6), 0x80 | (u & 0x3f));
    else bytes.push(0xe0 | (u >> 12), 0x80 | ((u >> 6) & 0x3f), 0x80 | (u & 0x3f));
  }
  return Buffer.from(bytes);
}

module.exports = { out, everyByte, writePieces, followClose, serveCommands, unitBytes, admit };

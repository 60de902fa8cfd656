// What the scripted socket servers of the tests share: printing events, writing bytes in
// pieces, and the command loop on standard input.
'use strict';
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

module.exports = { out, everyByte, writePieces, followClose, serveCommands, unitBytes };

// The shooter main server's frame, both directions, written from its wire table with the
// reference XXTEA (npm xxtea-node):
//
//   [c0][c1][payload length u32 LE][c2][c3] payload
//
// The payload is the plaintext enciphered under the program key (an empty plaintext is an
// empty payload). Check byte j (header positions 0, 1, 6, 7) holds in its bits 2i+1..2i the
// bits 2j+1..2j of length byte i. Every shooter peer takes its frame code from here.
'use strict';
const xxtea = require('xxtea-node');

const HEADER_SIZE = 8;

function checkBytes(length) {
  const c = [0, 0, 0, 0];
  for (let j = 0; j < 4; j++) {
    for (let i = 0; i < 4; i++) c[j] |= ((length >>> (8 * i + 2 * j)) & 3) << (2 * i);
  }
  return c;
}

function header(length) {
  const c = checkBytes(length);
  const h = Buffer.alloc(HEADER_SIZE);
  h[0] = c[0];
  h[1] = c[1];
  h.writeUInt32LE(length >>> 0, 2);
  h[6] = c[2];
  h[7] = c[3];
  return h;
}

function encipher(plain, key) {
  if (plain.length === 0) return Buffer.alloc(0);
  return Buffer.from(xxtea.encrypt(Uint8Array.from(plain), Uint8Array.from(key)));
}

// The plaintext, or null when the payload does not decipher.
function decipher(payload, key) {
  if (payload.length === 0) return Buffer.alloc(0);
  const plain = xxtea.decrypt(Uint8Array.from(payload), Uint8Array.from(key));
  return plain ? Buffer.from(plain) : null;
}

function encode(plain, key) {
  const payload = encipher(plain, key);
  return Buffer.concat([header(payload.length), payload]);
}

// Splits a byte stream into frame payloads. push() returns the payloads completed by a
// chunk; it throws an Error with .reason "check" (check bytes do not match the length) or
// "length" (above maxPayload) on a bad header.
class FrameReader {
  constructor(maxPayload = 64 * 1024 * 1024) {
    this.maxPayload = maxPayload;
    this.pending = Buffer.alloc(0);
  }

  push(chunk) {
    this.pending = Buffer.concat([this.pending, chunk]);
    const payloads = [];
    for (;;) {
      if (this.pending.length < HEADER_SIZE) break;
      const length = this.pending.readUInt32LE(2);
      const c = checkBytes(length);
      const h = this.pending;
      if (h[0] !== c[0] || h[1] !== c[1] || h[6] !== c[2] || h[7] !== c[3]) throw Object.assign(new Error('check bytes'), { reason: 'check' });
      if (length > this.maxPayload) throw Object.assign(new Error('payload too long'), { reason: 'length' });
      if (this.pending.length < HEADER_SIZE + length) break;
      payloads.push(this.pending.subarray(HEADER_SIZE, HEADER_SIZE + length));
      this.pending = this.pending.subarray(HEADER_SIZE + length);
    }
    return payloads;
  }
}

module.exports = { HEADER_SIZE, checkBytes, header, encipher, decipher, encode, FrameReader };

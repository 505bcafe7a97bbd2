// CPU time of a headless Chromium, read from /proc: shared by the browser tests and the decode harness.

import { readdirSync, readFileSync } from 'node:fs';

// User and system seconds of the browser and every process under it.
export function chromiumCpu(browser) {
  const root = browser.process()?.pid;
  if (!root)
    return 0;
  const parents = new Map();
  const ticks = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(pid), Number(fields[1]));
      ticks.set(Number(pid), Number(fields[11]) + Number(fields[12]));
    } catch {}
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        total += t;
        break;
      }
    }
  }
  return total / 100;  // clock ticks of 1/100 s on Linux
}

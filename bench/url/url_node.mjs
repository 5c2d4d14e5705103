// Times Node.js's `new URL(input, base)` on the inputs that bench_url times, the same way: each
// input takes the best of five runs of about 2 ms, then the median over the inputs.
import { readFileSync } from 'node:fs';

const [path] = process.argv.slice(2);
const cases = JSON.parse(readFileSync(path, 'utf8'))
  .filter((entry) => typeof entry === 'object')
  .map((entry) => [entry.input, entry.base ?? undefined]);

let sink = 0;
function parse(input, base) {
  try {
    sink += new URL(input, base).href.length;
  } catch {
    sink += 1;  // invalid inputs throw; they are timed like the others
  }
}

function timeRun(input, base, iterations) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < iterations; ++i) parse(input, base);
  return Number(process.hrtime.bigint() - start);
}

function nsPerUrl(input, base) {
  let iterations = 16;
  while (timeRun(input, base, iterations) < 2e6) iterations *= 2;
  let best = Infinity;
  for (let run = 0; run < 5; ++run) best = Math.min(best, timeRun(input, base, iterations));
  return best / iterations;
}

for (let round = 0; round < 200; ++round) for (const [input, base] of cases) parse(input, base);
const times = cases.map(([input, base]) => nsPerUrl(input, base)).sort((a, b) => a - b);
const median = times[Math.floor((times.length - 1) / 2)];
const mean = times.reduce((a, b) => a + b, 0) / times.length;
console.log(`node ${process.version} new URL: ${times.length} inputs, ns per URL: median ` +
            `${median.toFixed(1)}, mean ${mean.toFixed(1)} (checksum ${sink % 1000})`);

// Reads each CSV file named on the command line with csv-parse, as the
// editor reads a translation table: comma separated, RFC 4180 quotes,
// records ending at "\n" or "\r\n", rows of any length, blank lines
// skipped. Prints one JSON object: file -> rows, or {"error": code}.
const fs = require('fs');
const { parse } = require('csv-parse/sync');
const out = {};
for (const file of process.argv.slice(2)) {
  try {
    out[file] = parse(fs.readFileSync(file, 'utf8'), {
      relax_column_count: true,
      skip_empty_lines: true,
      record_delimiter: ['\n', '\r\n'],
    });
  } catch (e) {
    out[file] = { error: e.code || String(e) };
  }
}
process.stdout.write(JSON.stringify(out));

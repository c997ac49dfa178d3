#!/usr/bin/env node
// Validates glTF 2.0 assets with the Khronos validator and prints its report
// as JSON, one asset after another: node validate.js <file.gltf>...
// Resources the asset names by URI (its .bin) are read beside it. Exit code
// 0 when every report was made, 2 when a file could not be read.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 100,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (error, data) =>
          error ? reject(error.toString()) : resolve(new Uint8Array(data)));
      }),
  });
  return report;
}

(async () => {
  const reports = [];
  for (const file of process.argv.slice(2)) {
    try {
      reports.push(await validate(file));
    } catch (error) {
      console.error(`validate: ${file}: ${error}`);
      process.exit(2);
    }
  }
  console.log(JSON.stringify(reports, null, 1));
})();

#!/usr/bin/env node
// Reads the main job's glTF assets as a three.js program does, with three's
// own GLTFLoader, and checks what a viewer built on it shows:
//
//   node read.mjs <run's out folder> <scenario file> [<out folder> <scenario file> ...]
//
// Each out folder holds sun.gltf with its buffer and sunpath.csv (the
// sun-path command's frames, one a row after the header); the scenario gives
// the frame rate (`frame-rate`, 30 without it). The loader has no DOM under
// node: the .gltf text is handed to parse() and the buffer is read here.
//
// Checked: every light of the asset becomes a THREE.DirectionalLight with
// the asset's name and intensity, and that intensity is above 0 (three.js
// reads no KHR_animation_pointer, so the static intensity is what it shows
// all along); the asset's one animation becomes a clip of
// (frames - 1) / frame rate seconds. Exit code 0 when every run passes, 1
// when one does not (the problems listed), 2 when a file cannot be read.
import fs from 'node:fs';
import path from 'node:path';

let THREE, GLTFLoader;
try {
  THREE = await import('three');
  ({ GLTFLoader } = await import('three/examples/jsm/loaders/GLTFLoader.js'));
} catch (error) {
  console.error(`read: three.js is not installed in ${path.dirname(new URL(import.meta.url).pathname)}/node_modules ` +
                `(bash tools/install-deps.sh installs it): ${error.message}`);
  process.exit(2);
}

function frameRate(scenarioFile) {
  for (const line of fs.readFileSync(scenarioFile, 'utf8').split(/\r?\n/)) {
    const [name, value] = line.replace(/#.*/, '').trim().split(/\s+/);
    if (name === 'frame-rate') return Number(value);
  }
  return 30;
}

function frameCount(csvFile) {
  const rows = fs.readFileSync(csvFile, 'utf8').split(/\r?\n/).filter((row) => row.trim() !== '');
  return rows.length - 1;  // the header
}

// The asset through GLTFLoader.parse, its buffers read here: a loader
// plugin hands each buffer view its bytes, which leaves the asset as it is
// and three's file loader (which wants a DOM) unused.
function load(gltfFile) {
  const text = fs.readFileSync(gltfFile, 'utf8');
  const asset = JSON.parse(text);
  const folder = path.dirname(gltfFile);
  const buffers = (asset.buffers || []).map((b) => fs.readFileSync(path.join(folder, decodeURIComponent(b.uri))));
  const loader = new GLTFLoader();
  loader.register((parser) => ({
    name: 'kelvane_buffers_read_beside',
    loadBufferView(index) {
      const view = parser.json.bufferViews[index];
      const bytes = buffers[view.buffer];
      const start = bytes.byteOffset + (view.byteOffset || 0);
      return Promise.resolve(bytes.buffer.slice(start, start + view.byteLength));
    },
  }));
  return new Promise((resolve, reject) => loader.parse(text, '', (gltf) => resolve({ asset, gltf }), reject));
}

async function check(folder, scenarioFile) {
  const gltfFile = path.join(folder, 'sun.gltf');
  const { asset, gltf } = await load(gltfFile);
  const fps = frameRate(scenarioFile);
  const frames = frameCount(path.join(folder, 'sunpath.csv'));
  const problems = [];

  const exported = asset.extensions?.KHR_lights_punctual?.lights ?? [];
  const made = [];
  gltf.scene.traverse((o) => {
    if (o.isLight) made.push(o);
  });
  const directional = made.filter((l) => l.isDirectionalLight);
  if (directional.length !== exported.length || made.length !== exported.length) {
    problems.push(`${made.length} lights (${directional.length} directional) for ${exported.length} in the asset`);
  }
  for (const e of exported) {
    const l = directional.find((d) => d.name === e.name);
    if (!l) {
      problems.push(`no directional light ${e.name}`);
      continue;
    }
    if (!(l.intensity > 0)) problems.push(`${e.name} is dark: intensity ${l.intensity}`);
    if (Math.abs(l.intensity - e.intensity) > 1e-9) {
      problems.push(`${e.name}: intensity ${l.intensity}, the asset's ${e.intensity}`);
    }
  }

  const want = (frames - 1) / fps;
  const clips = gltf.animations;
  if (clips.length !== 1) {
    problems.push(`${clips.length} animation clips, expected 1`);
  } else if (Math.abs(clips[0].duration - want) > 1e-6 * Math.max(1, want)) {
    problems.push(`clip "${clips[0].name}" of ${clips[0].duration} s, expected (${frames} - 1) / ${fps} = ${want} s`);
  }

  const lights = directional.map((l) => `${l.name} ${l.intensity}`).join(', ');
  const clip = clips[0];
  const tracks = clip ? clip.tracks.map((t) => t.name).join(', ') : 'none';
  console.log(`${gltfFile}: three.js ${THREE.REVISION}: ${directional.length} directional lights (${lights}); ` +
              `clip of ${clip ? clip.duration.toFixed(6) : '-'} s for ${frames} frames at ${fps} per second, ` +
              `tracks ${tracks}` + (problems.length ? '' : ': agrees'));
  for (const p of problems) console.log(`  ${p}`);
  return problems.length === 0;
}

const args = process.argv.slice(2);
if (args.length === 0 || args.length % 2 !== 0) {
  console.error('usage: node read.mjs <out folder> <scenario file> [<out folder> <scenario file> ...]');
  process.exit(2);
}
let ok = true;
for (let i = 0; i < args.length; i += 2) {
  try {
    ok = (await check(args[i], args[i + 1])) && ok;
  } catch (error) {
    console.error(`read: ${args[i]}: ${error?.message ?? error}`);
    process.exit(2);
  }
}
process.exit(ok ? 0 : 1);

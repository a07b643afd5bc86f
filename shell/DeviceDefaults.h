#pragma once

struct Material;
struct Light;

// The scene's starting device state: projection for the current display
// size, clockwise culling with a less-than depth test, identity view, a world
// transform that mirrors z, the default material and light 0 (set but
// disabled), black ambient, linear filtering on every texture stage and
// lighting off. Fills the two records the scene owns and sets everything on
// the current device (only the records when there is none).
void ApplyDefaultDeviceState(Material& defaultMaterial, Light& defaultLight);

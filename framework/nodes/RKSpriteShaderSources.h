#pragma once

// The fragment sources of the framework's sprite programs, for GL ES 2, paired with the engine's
// standard sprite vertex shader for world-space vertices. The engine's header in front of each source
// declares the default precision and the sampler u_texture; a source declares the two varyings that
// vertex shader passes on (v_fragmentColor, v_texCoord) and its own uniforms. T below is the sprite's
// texel, M the mask's texel at the same coordinate (u_mask), V the vertex colour.

// V x T in gray: 0.299 r + 0.587 g + 0.114 b, alpha kept.
extern const char* const rkshader_sprite_gray_frag;

// Where M or T is transparent, V x T; elsewhere T rebuilt in HSL with the hue (hue), the saturation
// (saturation), the lightness (luminosity) or hue and saturation (color) of M.
extern const char* const rkshader_sprite_hue_frag;
extern const char* const rkshader_sprite_saturation_frag;
extern const char* const rkshader_sprite_luminosity_frag;
extern const char* const rkshader_sprite_color_frag;

// T rebuilt from the hue and saturation of c_mask, the saturation scaled by T's and s_scale, the
// lightness by c_mask's and l_scale.
extern const char* const rkshader_sprite_color_hsl_frag;

// Low precision. Overlay: 2 T M below T = 0.5, else 1 - 2 (1 - T)(1 - M), alpha T.a. Multiply:
// V x T x M, alpha included. Screen: 1 - (1 - T)(1 - M), alpha T.a.
extern const char* const rkshader_sprite_overlay_frag;
extern const char* const rkshader_sprite_multiply_frag;
extern const char* const rkshader_sprite_screen_frag;

// Tent-weighted blur: offsets x = -blurRadius + k sampleStep (k = 1, 2, ... while k < 2 sampleNum) on
// each axis, in texels of size resolution, weighted (R - |x|)(R - |y|). At most
// RKSpriteShaderBlur::MAX_SAMPLE_NUM samples a side count.
extern const char* const rkshader_sprite_blur_frag;
// The blur at radius 5 and sample number 3, written out.
extern const char* const rkshader_sprite_blurquick_frag;

// The mean of the texels of the block of mosaic x mosaic window pixels the fragment lies in (blocks on
// the window's pixel grid, the sprite drawn upright and unscaled: resolution is the texture's size in
// pixels); the vertex colour is not applied. At most RKSpriteShaderMosaic::MAX_MOSAIC a side.
extern const char* const rkshader_sprite_mosaic_frag;

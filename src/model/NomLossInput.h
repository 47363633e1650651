#pragma once
// The nominal-loss calculator's inputs of one season, kept per meter object so that every meter
// keeps its own between openings. Nothing saves them.

#include <cstdint>

struct TNomLossSeasonInput {
  float Pow = 0;                    ///< rated power of the power transformer, kVA
  float LineLength = 0;             ///< m
  float ActRL = 0;                  ///< active resistance of the line, ohm
  float ReactRL = 0;                ///< reactive resistance of the line, ohm
  float U = 0;                      ///< nominal voltage of the measuring voltage transformer, V
  float I = 0;                      ///< nominal current of the measuring current transformer, A
  float U_L = 0;                    ///< low-side rated voltage, kV
  float U_H = 0;                    ///< high-side rated voltage, kV
  float ActivLossinIr = 0;          ///< no-load active loss, kW
  float ActivLossinTransObm = 0;    ///< short-circuit active loss, kW
  float NaorKZ = 0;                 ///< short-circuit voltage, %
  float IMagnett = 0;               ///< no-load current, %
  float TT = 0;                     ///< ratio of the measuring current transformer
  float TN = 0;                     ///< ratio of the measuring voltage transformer
  std::int32_t TransformIndex = 0;  ///< chosen catalogue row, -1 for none
  bool Enbl = false;                ///< the season is calculated

  bool operator==(const TNomLossSeasonInput&) const = default;
};

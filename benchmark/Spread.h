#pragma once

// The spread of a figure over repeated runs: mean, sample standard deviation
// and the 95 % confidence interval of the mean from Student's t.

#include <span>

struct Spread {
    int count = 0;
    double mean = 0.0;
    double sd = 0.0;   // 0 with fewer than two values
    double low = 0.0;  // the 95 % interval of the mean; equal to the mean
    double high = 0.0; // with fewer than two values
};

Spread SpreadOf(std::span<const double> values);

// For rates (all above 0): the geometric mean and its 95 % interval from the
// logarithms, always above 0; `sd` stays that of the values themselves. With
// a value of 0 or below, the plain spread with its interval cut at 0.
Spread GeometricSpreadOf(std::span<const double> values);

// The two-sided 95 % quantile of Student's t (its 0.975 point) for any
// positive, possibly fractional, number of degrees of freedom.
double StudentT975(double degreesOfFreedom);

// Standard error of the mean over the mean; 0 when it cannot be told.
double RelativeStandardError(std::span<const double> values);

#pragma once

// Where a full-screen interstitial is shown; the Java side receives the number.
enum RKChartboostLocation : int {
    RKChartboostLocationStartup = 1, // start-up and the play button
    RKChartboostLocationResume = 2,  // back in the foreground
};

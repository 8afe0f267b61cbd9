# Two hundred camera connections under the sanitizers take about a minute on a quiet machine.
set_tests_properties(tst_webcamcycle PROPERTIES TIMEOUT 480)

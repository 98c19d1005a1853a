The sysop is in. The sysop is also asleep.
My modem and I have an understanding: it hangs up, I hang on.
Echo mail arrives when it arrives, like weather with headers.
I read the whole thread, and now I need a nap.
Node 2 is down for dusting.
Quoting the entire message is a form of flattery, or so I am told.
Upload ratio: a number I prefer not to discuss.
Composed at 2400 baud with twice the patience.
A sysop's coffee is never cold for long, and never hot for long either.
Packets in, packets out, and somewhere a cat on the keyboard.
The door game ate my evening and asked for seconds.
Every board has a rule nobody reads and a sysop who wrote it anyway.

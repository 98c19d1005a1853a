The soup is ready when the smoke alarm says so.
I follow recipes the way rivers follow maps.
A pinch of salt is whatever my fingers felt like.
The oven timer and I are no longer on speaking terms.
Leftovers are tomorrow's way of saying thank you.
My bread rose, then thought better of it.
There is always room for soup. There is never room in the fridge.
I season to taste, and my taste is mostly pepper.
The kettle whistles; the dog answers.
Breakfast is the meal I plan most and eat least.
Every spice jar in my kitchen is labelled "probably cumin".
Dinner is ready when the last pan is dirty.
Pancake number one is always a rehearsal.
The colander and the sieve have stopped pretending to be different.
My fridge hums because it does not know the words.
The forecast said sunny, which explains the umbrella in my hand.
It is not raining, it is the sky running a test.
Fog: the weather's way of saying "not today".
I dress for the weather I was promised.
The wind took my hat and left a note about it.
Snow is just rain that planned ahead.
Every drought ends the day I wash the car.
The thermometer and I agree to disagree.
Hail sounds like applause from a very rude audience.
Today's forecast: scattered thoughts, clearing by lunch.
Thunder is only the clouds moving furniture.
A heat wave is the sun asking whether I am paying attention.
The puddle was deeper than it was wide, and I was faster than wise.
I trust the barometer more than the radio.
Drizzle is rain that cannot commit.
The cat has claimed the warm side of the keyboard again.
My dog thinks every knock at the door is a party.
The cat only sits on the papers I still need.
A dog greets you as if you had returned from war, after five minutes.
The cat knocked it off the table to see whether it still worked.
My dog has never read the leash law and sees no reason to start.
Cats do not come when called; they file a request for later.
The dog ate my homework and then asked for the answers.
A cat in a box is a cat at peace with the shipping industry.
My dog barks at the mail carrier, who is used to it by now.
The cat walked across the keyboard and fixed my bug.
A dog's tail is a mood ring with better range.
The cat sleeps eighteen hours a day and is still tired of me.
My dog has two speeds: asleep and astonished.
The cat is not ignoring you; it is scheduling you.
The tomatoes are coming along nicely, for the slugs.
I planted mint once. Now the mint plants me.
Weeding is just arguing with the ground.
The garden grows best in the seed catalogue.
My hedge has a better haircut than I do.
Compost happens, whether you plan it or not.
The roses know exactly when the visitors are coming.
I water the lawn; the clouds then water it again for spite.
A garden gnome has seen things it will never talk about.
The zucchini surplus has reached the neighbours again.
Every seed packet promises more than the soil will deliver.
The apple tree is generous every other year, like an uncle.
I dig the hole, the dog inspects it, the dog improves it.
Rake the leaves and the tree sends reinforcements.
Sunflowers turn to face the sun; I turn to face the kettle.
The train was on time, which is why I missed it.
My luggage has seen more of the world than I have.
I packed light, then I packed the light.
The platform announcement was clear to everyone but the passengers.
A map folds any way except the right one.
The window seat comes with a free view of the wing.
The satnav and I have agreed to see other routes.
The shortcut added forty minutes and one good story.
The bus arrives the moment I light the stove.
Road trips are measured in snacks, not miles.
The guidebook said "charming", which meant "uphill".
I left my umbrella in that town, and it has a better view now.
The timetable is a hopeful work of fiction.
Every suitcase has one wheel that wants to go home.
The ferry leaves at nine, or whenever the captain finishes his tea.
Overdue books are just books that like me too much to leave.
The library is the one place where whispering is a skill.
I judge a book by its cover, then by its weight.
A bookmark is a promise to come back.
My to-read pile has become load-bearing.
The last page is missing, so I wrote my own ending.
The index had everything except what I was looking for.
A library card is a passport that never expires.
The footnotes were better than the book.
I lent the book to a friend and the friend to the book.
Every shelf has room for one more, in theory.
Reading in bed: the art of falling asleep on chapter seven nightly.
The dictionary defines me as "see also".
Second-hand books smell of other people's Sundays.
The sequel explains everything and ruins it.
The piano stool goes higher than I have ever needed it to.
The drummer counted to four and then went his own way.
Every song is a love song if the bass is loud enough.
My guitar is in tune with something, just not with itself.
The choir sings in four parts and three keys.
A metronome is a very patient critic.
I hum when I work, and the work hums back, slightly flat.
The encore was longer than the concert.
The radio knows which song I am trying to forget.
Sheet music is a map of places my fingers will not go.
A saxophone can make a Tuesday sound like a Friday.
My neighbour plays the trumpet, and the whole street plays along, unwillingly.
The band rehearsed for a month and improvised the rest.
Whistling is music for people who lost the instrument.
The tuning fork and I have reached an understanding.
Odd numbers are even more odd on a Monday.
Zero is nothing, but try dividing by it.
I rounded up, and so did the tax office.
Statistics show that most statistics are shown.
Pi goes on forever, like the meeting I was in.
My calculator has more faith in me than my maths teacher did.
Infinity is just a number that never stops to rest.
Long division is short division that stayed for dinner.
I split the bill evenly, and the remainder is still arguing.
Prime numbers keep to themselves, and I respect that.
The average family has 2.4 children and 0.7 of a bicycle.
Fractions are numbers that could not make up their minds.
The proof is left as an exercise to the reader, who left.
A square peg fits any round hole with the right hammer and attitude.
I counted sheep until the sheep asked for overtime.
The meeting went well; nobody can remember what it was about.
I reply to all so that nobody feels left out of the confusion.
My calendar is a work of collaborative fiction.
The agenda has a single item: the agenda.
I am out of the office, and nearly out of my mind.
The stapler has gone missing, and suspicion is rising.
Every project is ninety percent done, twice.
I will circle back, after I find where the circle starts.
The photocopier only jams when the queue is long.
Synergy is when two people misunderstand each other at once.
My desk is organised by archaeological layer.
The coffee machine is the real head of the department.
Please let me know if you have any questions, but please do not.
The quarterly report is due yearly, monthly and yesterday.
A deadline is just a line that has not been crossed yet.
I am a morning person, in the sense that mornings happen to me.
The snooze button is my most reliable friend.
Coffee first; people later; opinions never before nine.
I woke up early to enjoy more of being tired.
Sleep is the one thing I am good at and never get to do.
My alarm clock thinks it is funny.
Tomorrow I will go to bed early, said I, at two in the morning.
Naps are tiny holidays with a blanket.
Mornings would be better if they started at noon.
The pillow knows all my best ideas, and keeps them.
I dreamed I was awake, and it was exhausting.
Early risers see the sunrise; the rest of us see the photographs.
A good night's sleep is a rumour I heard once.
My bed and I have a standing agreement that I keep breaking.
Every yawn is contagious, including this one.
The tide comes in, the tide goes out, the sandwich stays soggy.
A lighthouse is just a very patient reminder.
The boat leaks, but only on the inside.
Sailors tie knots that no landlubber can untie, including the sailor.
The sea was calm; I was the one rocking.
My compass points north and my heart points to the harbour café.
A seagull took my chips and my confidence.
The fish were biting, mostly each other.
Anchors away, and then the anchor stayed.
Low tide reveals everything I hoped the sea would keep.
The captain said "nearly there" an hour ago.
Every beach has one shell that follows you home.
The waves keep arriving as if someone had asked them.
A sandcastle is architecture on a deadline.
The oar went left, the boat went right, the lunch went overboard.
This message was written offline and polished in transit.
I wrote a long reply, then remembered why I usually do not.
The thread is so old it has grandchildren.
My inbox is a museum of good intentions.
Dear all, dear some, dear whoever is still reading.
The reply arrived before I sent the question. Time zones.
Netmail: how I learned patience at three in the morning.
I quoted you out of context, but in good faith.
The message was lost in transit and found in my spam folder.
Please excuse typos; my keyboard is a commuter.
Long messages, short attention spans: a perfect match.
I signed off with a tagline and a prayer.
Every post is a letter to the future, mostly to complain.
The moderator is watching, and taking notes, and eating crisps.
My signature is longer than my message, and proud of it.
My first computer had 64 kilobytes and more personality than most.
The floppy disk is gone, but the save icon remembers.
I still hear the modem handshake when I close my eyes.
The monitor was heavier than the desk it sat on.
Green on black was a colour scheme and a lifestyle.
My hard disk was 20 megabytes and I thought I would never fill it.
Press any key to continue, but not that one.
The fan was louder than the music it played.
Nothing boots faster than nostalgia.
The manual was 400 pages and the machine had two buttons.
I once waited an hour for a picture of a cat to download. Worth it.
The disk drive sang a little song before it ate my file.
Turbo mode meant the light came on and nothing else changed.
My printer had a tractor feed and an attitude.
The cursor blinked at me, and I blinked back.
Our family reunions need name badges and a referee.
Grandma's recipe has one secret ingredient: not telling anyone.
The kids are asleep, so the house is holding its breath.
My brother and I share everything, mostly blame.
Family dinners: where every topic is a second helping.
I inherited my father's nose and my mother's opinions.
The youngest always knows where the biscuits are hidden.
A parent's "we will see" means no, delivered slowly.
Cousins are friends that come with a rulebook.
The family car has a seat for each argument.
Uncle Ted fixes everything, usually twice.
Holidays are when the family photographs itself for posterity.
My sister borrowed my jumper in 1994 and it is still on loan.
Teenagers sleep in shifts, all of them at night.
Every family has a drawer of keys that open nothing.
My budget is balanced, on the edge of a cliff.
I save money by not looking at the prices.
The coin in the sofa is my emergency fund.
My money and I meet briefly on payday and wave.
I have a savings account and a spending hobby.
Interest rates are interesting only to people with interest.
The bill arrived faster than the goods.
The washing machine keeps every coin it finds as a fee.
I bought it on sale, so technically I made money.
My wallet is a photo album of receipts.
The cheapest option always costs twice in the end.
I asked for a raise and got a raised eyebrow.
Every banknote has travelled further than I have.
Window shopping is free until the window opens.
The tax form asked for my occupation; I wrote "filling in this form".
I run every morning, mostly from responsibilities.
My exercise bike has become a very expensive coat rack.
The gym card is in my wallet, which is where it exercises.
I stretched once and regretted it for a week.
Our team lost, but our snacks were undefeated.
The referee saw everything except what happened.
Jogging is just walking with ambition.
I took up yoga and now I can touch my knees, on a good day.
The marathon ends at mile 26, the hill at mile 25.
I climbed the stairs instead of taking the lift, then took the lift down.
Swimming is flying for people who like a damp landing.
Every bicycle ride home is uphill, both ways, in the rain.
The coach said give it a hundred percent, so I gave thirty and kept seventy.
Chess is a sport if you sweat enough worrying about your bishop.
The warm-up was the best part of my workout.
A watched kettle boils eventually; a watched clock sulks.
I am never late; the rest of the world runs early.
Five more minutes is a unit of measurement in our house.
The clock on the oven is the only honest one in the house.
Yesterday was a long time ago, and tomorrow is already full.
I have all the time in the world, just not today.
Daylight saving time saves nothing, not even daylight.
The hour hand is in no hurry, and neither am I.
I arrive at the right time for a slightly different event.
Every minute of a dentist's waiting room lasts an hour.
I spent the afternoon, and it gave me no change.
The calendar turned another page while I was not looking.
My plans for next week are already running a week late.
The plaster outlasted the scratch by a full week.
The years go quickly and the Mondays go slowly.
If a tree falls and nobody hears it, the squirrels will gossip anyway.
I have thought about it deeply and would now like a sandwich.
The glass is half full of something I did not order.
Wisdom is knowing the tomato is a fruit and leaving it out of the fruit salad anyway.
Optimism is carrying sunglasses and an umbrella in the same bag.
I have the answer; I mislaid the question on the bus.
I aim for perfect and land on interesting.
Halfway there is also halfway back, which is comforting.
What goes around comes around, usually while I am standing there.
Wherever you go, the keys are in the other coat.
I am not indecisive; I am keeping my options upholstered.
Failure is practice that forgot to take notes.
The good biscuits are hidden behind the bran flakes for a reason.
Patience is a virtue, and a queue is its classroom.
The hardest question of the day is always asked at five to five.
I connected at 1200 baud and it felt like the future.
The BBS was busy, so I read a book while the redial ran.
Echo areas are like pubs: everyone talks, few listen.
A good tagline is a joke you can fit through a modem.
Downloaded it overnight; the phone bill arrived the same week.
The sysop answered my question with a bulletin, a file and a sigh.
I logged on to read one message and logged off at dawn.
Call waiting has killed more sessions than lightning.
The user list said "Last on: yesterday", which was two years ago.
Every zone mail hour is a small miracle of scheduling.
My offline reader has more messages than my bookshelf has books.
I chat with the sysop mostly to confirm that someone is awake.
The points file told me I was rich in a currency nobody accepts.
A busy signal is the sound of popularity.
Log off gently; the modem has feelings.
I lost my umbrella in the same shop where I bought it.
Socks vanish in pairs but return one at a time.
The remote control is always under the last cushion you check.
Every key on my ring opens something I no longer own.
The spare battery is always in the other drawer.
I put it somewhere safe, and it is very safe indeed.
My plants are thriving on benign neglect.
The bottom of my bag contains a small civilisation.
The furniture instructions had pictures and no hope.
A pen that works is the rarest object in any office.
Nothing is as loud as a crisp packet at the cinema.
The queue next to mine always moves faster, until I change queues.
I bought a shelf to hold my things, and now I need a shelf for the shelf.
The doorbell rings the moment the bath is perfect.
Every jigsaw puzzle is missing exactly one piece of sky.
